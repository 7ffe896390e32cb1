/*
 * Puts each institution's shared group files into the IM service at start and afterwards keeps the
 * store's records in step with what the app shares or deletes. Seeding tells files kept by an
 * earlier run from seed entries that still need their bytes made, such as a small drawn picture, a
 * one-page PDF or plain text. Both directions meet in _fileRecords, which maps a file's id in the
 * service to the institution and record holding it. Keeping compares the service's list with that
 * map, so seeding has to fill the map first.
 */
#include "server/core/IMBridge.h"

#include "server/core/PlatformServer.h"
#include "server/core/Store.h"
#include "server/http/MediaType.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace platformserver {

namespace {

const QString kGroupFileRecords = QStringLiteral("group_files");

QByteArray imBridgePicture()
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(0x8e, 0xc5, 0xfc));
    sky.setColorAt(1, QColor(0xe0, 0xc3, 0xfc));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0xff, 0x91, 0x00));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(480, 140), 60, 60);
    painter.setBrush(QColor(0x5c, 0xab, 0x7d));
    painter.drawRect(0, 360, 640, 120);
    // Painting has to be finished before the image is read for encoding.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A one-page PDF showing one line of Latin text (the standard fonts have no Chinese).
QByteArray imBridgePdf(const QString &line)
{
    // The backslash is escaped first; done last, it would double the backslashes just put before
    // the parentheses. "a(b" becomes "a\(b", since a bare parenthesis could end or nest the PDF
    // string.
    QByteArray text = line.toLatin1();
    text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    const QByteArray stream = "BT /F1 24 Tf 72 720 Td (" + text + ") Tj ET";
    // An object's number is its place in this list plus one, and the "N 0 R" references rely on
    // it: 2 is the page tree, 3 the page, 4 its text and 5 the font. Reordering the list means
    // renumbering them.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream
            + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    // Byte positions for the cross-reference table. The header is 9 bytes long, so the first
    // object is entered as 0000000009.
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count is one more than the objects, 6 for five, because entry 0 is the head of the free
    // list.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, hence the padding to ten digits and the space before
    // the line feed.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

// Groups and earlier uploads must already be in the service, because a record whose group or bytes
// are not found is passed over.
void IMBridge::seedGroupFiles()
{
    IMStore &im = _server->store();
    const QString prefix = _server->httpsBaseUrl() + QStringLiteral("/files/");
    std::vector<InstitutionRecord> unmade;
    // The files of earlier runs first, so their ids are taken before a new one is given.
    for (const InstitutionRecord &record : _store.everyRecordAfter(kGroupFileRecords)) {
        const sys::DictionaryPtr &f = record.data;
        // A record gains its fileId once its file has been made, so one without it is still only a
        // seed entry.
        if (!f->contains(QStringLiteral("fileId"))) {
            unmade.push_back(record);
            continue;
        }
        // A record skipped here stays in the store and out of _fileRecords, so keepGroupFiles does
        // not take it for a deleted file.
        const IMUpload *upload = im.upload(f->value("uploadId").toInt());
        if (!upload || !im.group(f->value("groupId").toInt())) {
            serverLog(QStringLiteral("group file %1 has no group or stored bytes")
                          .arg(f->value("fileId").toInt()));
            continue;
        }
        IMGroupFile file;
        file.id = f->value("fileId").toInt();
        file.groupId = f->value("groupId").toInt();
        file.storageId = upload->id;
        file.fileName = f->value("fileName").toString("");
        file.ownerNumber = upload->ownerNumber;
        file.ownerRole = upload->ownerRole;
        // The store's time is a thousand times finer than the service's: 1700000000000 becomes
        // 1700000000.
        file.createTime = f->value("time").toInt() / 1000;
        file.locked = f->value("locked").toBool();
        _fileRecords[im.addGroupFile(file).id] = {record.institution, f->value("id").toInt()};
    }
    // The seed's files, made once and kept from then on like any shared in the app.
    for (const InstitutionRecord &record : unmade) {
        const sys::DictionaryPtr &f = record.data;
        const IMGroup *group = im.group(f->value("groupId").toInt());
        if (!group)
            continue;
        const QString kind = f->value("kind").toString("");
        const QString text = f->value("text").toString("");
        IMUpload upload;
        upload.route = QStringLiteral("/storage/uploadFile");
        upload.fileName = f->value("fileName").toString("");
        upload.data = kind == QLatin1String("picture") ? imBridgePicture()
            : kind == QLatin1String("pdf")             ? imBridgePdf(text)
                                                       : text.toUtf8();
        // The type comes from the bytes made, not from the file name.
        upload.contentType = sniffedMediaType(upload.data);
        // Without an uploader the group's owner shared it.
        const qint64 from = f->value("from").toInt();
        upload.ownerNumber = from ? from : group->ownerNumber;
        upload.ownerRole = from ? roleOf(from) : group->ownerRole;
        // The returned copy carries the id the service gave, which the group file and the record
        // both need.
        upload = im.addUpload(upload, prefix);
        IMGroupFile file;
        file.groupId = group->id;
        file.storageId = upload.id;
        file.fileName = upload.fileName;
        file.ownerNumber = upload.ownerNumber;
        file.ownerRole = upload.ownerRole;
        file.createTime = f->value("time").toInt() / 1000;
        file.locked = f->value("locked").toBool();
        file = im.addGroupFile(file);
        const qint64 recordId = f->value("id").toInt();
        // The upload's record and the file's ids are written together: a fileId without its stored
        // upload would make the next start skip the file, while a record left without one is made
        // again.
        const bool kept = _store.transaction([&] {
            return keepUpload(upload)
                && _store.updateRecord(record.institution, kGroupFileRecords, recordId,
                    sys::Dictionary::create({{"fileId", file.id}, {"uploadId", upload.id}}));
        });
        if (kept)
            _fileRecords[file.id] = {record.institution, recordId};
        else
            serverLog(QStringLiteral("group file %1 could not be kept").arg(upload.fileName));
    }
}

// Compares by id only. With files 3 and 5 in the service and 3 and 4 in _fileRecords, 5 gets a
// record and the record of 4 goes.
void IMBridge::keepGroupFiles()
{
    if (_copyingFromStore)
        return;
    const std::vector<IMGroupFile> &files = _server->store().groupFiles();
    std::set<qint64> present;
    // These point into the service's own list, which must not change until the transaction below
    // is over.
    std::vector<const IMGroupFile *> added;
    for (const IMGroupFile &f : files) {
        present.insert(f.id);
        if (!_fileRecords.count(f.id))
            added.push_back(&f);
    }
    std::vector<qint64> removed;
    for (const auto &[id, place] : _fileRecords) {
        if (!present.count(id))
            removed.push_back(id);
    }
    if (added.empty() && removed.empty())
        return;
    // New places wait here, and _fileRecords stays untouched until the transaction succeeds; after
    // a failure the same difference is found and tried again at the next call.
    std::map<qint64, std::pair<qint64, qint64>> made;
    const bool kept = _store.transaction([&] {
        for (const qint64 id : removed) {
            const auto [institution, recordId] = _fileRecords.at(id);
            if (!_store.removeRecord(institution, kGroupFileRecords, recordId))
                return false;
        }
        for (const IMGroupFile *f : added) {
            const qint64 institution = institutionOfGroup(f->groupId);
            // Having a fileId and uploadId from the beginning, such a record is restored by the
            // first loop of seedGroupFiles and never made anew.
            const qint64 recordId = _store.addRecord(institution, kGroupFileRecords,
                sys::Dictionary::create({
                    {"groupId", f->groupId},
                    {"fileName", f->fileName},
                    {"from", f->ownerNumber},
                    {"time", double(f->createTime) * 1000},
                    {"locked", f->locked},
                    {"fileId", f->id},
                    {"uploadId", f->storageId},
                }));
            // A record id of zero means the store did not add it, which fails the whole batch.
            if (!recordId)
                return false;
            made[f->id] = {institution, recordId};
        }
        return true;
    });
    if (!kept) {
        serverLog(QStringLiteral("the IM group files could not be kept"));
        return;
    }
    for (const qint64 id : removed)
        _fileRecords.erase(id);
    _fileRecords.insert(made.begin(), made.end());
}

}  // namespace platformserver
