// The section header of the initial-task table: the task's title and whether it is done.
#pragma once

#include "sys/Value.h"
#include "ui/TableView.h"

class InitTaskSectionView : public ui::TableViewHeaderFooterView {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("Section");
    static inline const QString kSectionTextKey = QStringLiteral("SectionText");
    static inline const QString kDoneText = QStringLiteral("已完成");
    static inline const QString kNotDoneText = QStringLiteral("待完成");
    static inline const QString kDoneImageName = QStringLiteral("ic_status_finish");
    static inline const QString kNotDoneImageName = QStringLiteral("ic_status_unfinish");

    explicit InitTaskSectionView(const QString &reuseIdentifier = kReuseIdentifier);

    // The task's entry of the task list and whether the task is done.
    void setInfo(const sys::Value &info, bool stateInfo);

    // Each made on first use.
    ui::Label *titleLbl();
    ui::ImageView *statusImgView();
    ui::Label *statusLbl();

    void layoutSubviews() override;

private:
    ui::Label *_titleLbl = nullptr;
    ui::ImageView *_statusImgView = nullptr;
    ui::Label *_statusLbl = nullptr;
};
