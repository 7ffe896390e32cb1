// Read-only view of a mapper's file (see ModelDatabase) through connections of the calling
// thread's own, so that a search never waits for the file's queue. Beside the queue's writer
// in WAL mode it reads the last committed state: a transaction still open stays unseen until
// it commits. Nested models are read the same way from the folder's default file.
//
// One thread only. The files are opened on first use and again after a failure (the writer
// may not have made them yet); a table or column the writer has not made yet reads as absent.
#pragma once

#include "sys/Database.h"
#include "sys/ModelDatabase.h"

#include <memory>
#include <vector>

namespace sys {

class ModelDatabaseReader {
public:
    explicit ModelDatabaseReader(const QString &path);
    ~ModelDatabaseReader();
    ModelDatabaseReader(const ModelDatabaseReader &) = delete;
    ModelDatabaseReader &operator=(const ModelDatabaseReader &) = delete;

    const QString &path() const { return _path; }

    // As ModelDatabase::search and searchSingle, on this thread.
    std::vector<ModelPtr> search(const FieldTable &table, const ModelQuery &query = {});
    ModelPtr searchSingle(const FieldTable &table, const ModelQuery &query = {});
    template <class T> std::vector<std::shared_ptr<T>> searchOf(const ModelQuery &query = {})
    {
        std::vector<std::shared_ptr<T>> out;
        for (const ModelPtr &m : search(T::fields(), query))
            if (auto t = std::dynamic_pointer_cast<T>(m))
                out.push_back(std::move(t));
        return out;
    }
    template <class T> std::shared_ptr<T> searchSingleOf(const ModelQuery &query = {})
    {
        return std::dynamic_pointer_cast<T>(searchSingle(T::fields(), query));
    }

    // The open connection for statements of the caller's own; null when the file cannot be
    // opened. Statements must be read to their end or let go before the next use.
    Database *connection();

private:
    std::vector<ModelPtr> select(const TableMapping &mapping, const QString &columns,
        const QString &tail, const SqlArgs &args);
    Value fieldValue(const Field &field, const Value &stored);
    ModelDatabaseReader &nested();

    QString _path;
    Database _db;
    std::unique_ptr<ModelDatabaseReader> _nested;
};

}  // namespace sys
