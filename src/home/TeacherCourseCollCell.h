// A figure of the home screen: a number over its caption.
#pragma once

#include "sys/Value.h"
#include "ui/CollectionView.h"

namespace ui {
class Label;
}

class TeacherCourseCollCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("teacherCourseReuseIdentifier");

    explicit TeacherCourseCollCell(const QString &reuseIdentifier = kReuseIdentifier);

    // The row's "title" and the count ("%zi", a negative count as 0); disabled reads "0" grey.
    void setInfo(const sys::DictionaryPtr &info, qint64 count, bool enable);

    ui::Label *numLabel() const { return _numLabel; }
    ui::Label *title() const { return _title; }
    void layoutSubviews() override;

private:
    ui::Label *_numLabel = nullptr;
    ui::Label *_title = nullptr;
};
