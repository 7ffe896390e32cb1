// A class-course row of the class-course manager: the class-course view above a 10-point gap
// of the table's background, reporting its "more" button to an optional delegate.
#pragma once

#include "courses/ZQCourseListCellContentView.h"

#include "api/ZQCourseModel.h"
#include "ui/TableView.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

class ZQCourseListTableViewCell;

class ZQCourseListTableViewCellDelegate {
public:
    virtual ~ZQCourseListTableViewCellDelegate() = default;
    virtual void clickMoreWithCell(ZQCourseListTableViewCell *cell, const ZQCourseModelPtr &model)
        = 0;
};

class ZQCourseListTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ZQCourseListTableViewCell");
    // The gap under each row.
    static constexpr double kRowGap = 10;

    explicit ZQCourseListTableViewCell(const QString &reuseIdentifier = kReuseIdentifier);
    ~ZQCourseListTableViewCell() override;

    // The class-course view's height plus the gap: 134 or 146.
    static double heightForData(const ZQCourseModelPtr &model);

    ZQCourseListCellContentView *content();
    ZQCourseModelPtr model() const { return _model; }
    void setModel(const ZQCourseModelPtr &model);
    // Held weakly.
    ZQCourseListTableViewCellDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(ZQCourseListTableViewCellDelegate *delegate) { _delegate = delegate; }
    // The "more" button's report: to the delegate when there is one.
    void clickBtn();

    void layoutSubviews() override;

private:
    ZQCourseModelPtr _model;
    ui::WeakDelegate<ZQCourseListTableViewCellDelegate> _delegate;
    QPointer<ZQCourseListCellContentView> _content;
};
