// Feeds the initial-task table: the four tasks of the bundle's "InitTask" list with the
// server's data and the edits made on this screen (the picked logo, the introduction and the
// tags), which win over the server's texts for the life of the screen.
#pragma once

#include "framework/TableViewBaseHelper.h"
#include "institution/InitTaskEditTextCell.h"
#include "sys/NotificationCenter.h"
#include "ui/TextView.h"

#include <QPointer>

#include <functional>

namespace ui {
class Button;
}

class InitTaskTableViewHelper final : public TableViewBaseHelper, public ui::TextViewDelegate {
    Q_OBJECT
public:
    static inline const QString kStableDataResource = QStringLiteral("InitTask");
    static inline const QString kLocalImgPathKey = QStringLiteral("localImgPath");
    static inline const QString kJianJieKey = QStringLiteral("jianJie");
    static inline const QString kBiaoQianKey = QStringLiteral("biaoQian");
    static inline const QString kLogoKey = QStringLiteral("logo");
    static inline const QString kTeachersKey = QStringLiteral("teachers");
    static inline const QString kInviteTeacherKey = QStringLiteral("inviteTeacher");
    static constexpr qint64 kIntroductionLimit = 50;
    enum Section { LogoSection = 0, IntroductionSection, TagsSection, TeachersSection };

    using UpdateBottomConstantCallback = std::function<void(double height)>;
    using InviteTeacherCallback = std::function<void(ui::Button *button)>;

    explicit InitTaskTableViewHelper(ui::TableView *tableView, QObject *parent = nullptr);
    ~InitTaskTableViewHelper() override;

    void initBase() override;

    // The bundle's task list, read on first use; entry n describes section n.
    sys::ArrayPtr stableDataList();
    sys::DictionaryPtr serverData() const { return _serverData; }
    sys::DictionaryPtr localData();
    QString localImgPath();
    QString introText();
    QString tagText();
    InitTaskEditTextCell *introCell() const { return _introCell; }
    InitTaskEditTextCell *tagsCell() const { return _tagsCell; }

    void setUpdateBottomConstantCallback(UpdateBottomConstantCallback callback)
    {
        _updateBottomConstantCallback = std::move(callback);
    }
    void setInviteTeacherCallback(InviteTeacherCallback callback)
    {
        _inviteTeacherCallback = std::move(callback);
    }

    // A get's data: kept, and its texts taken for those not edited here yet.
    void setInfo(const sys::Value &data);
    void setLocalLogoImgPath(const QString &path);
    // The local text under the key when not empty, else the server's.
    QString getTextViewTextByKey(const QString &key);
    // Whether the server reports the section's task done.
    bool isSectionDone(int section) const;
    void logoImgViewTaped();
    void inviteButtonSelect(ui::Button *button);

    int numberOfSectionsInTableView(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double estimatedHeightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *tableView, int section) override;
    double heightForFooterInSection(ui::TableView *tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return false;
    }
    ui::IndexPath willSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return {};
    }
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    void textViewDidBeginEditing(ui::TextView *textView) override;
    bool shouldChangeTextInRange(
        ui::TextView *textView, const ui::TextRange &range, const QString &replacement) override;
    void textViewDidChange(ui::TextView *textView) override;

private:
    sys::Value stableEntry(int section);
    void keyboardWillShow(const sys::Notification &notification);
    void keyboardWillHide();

    sys::ArrayPtr _stableDataList;
    sys::DictionaryPtr _serverData;
    sys::DictionaryPtr _localData;
    QPointer<InitTaskEditTextCell> _introCell;
    QPointer<InitTaskEditTextCell> _tagsCell;
    UpdateBottomConstantCallback _updateBottomConstantCallback;
    InviteTeacherCallback _inviteTeacherCallback;
};
