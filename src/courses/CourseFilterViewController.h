// The class-course list's filter: the course states, subjects and lesson ways the server
// offers, each a grid of buttons led by "全部" with at most one choice per group; confirming
// hands the three chosen ids (a null text where nothing is chosen) to the opener.
#pragma once

#include "framework/ZQObjectButton.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include "sys/Error.h"
#include "sys/Value.h"

#include <QList>
#include <QMap>
#include <QPointer>

#include <functional>

class CourseFilterViewController final : public ui::ViewController {
    Q_OBJECT
public:
    // (course state, subject, lesson way); a null text for a group without a choice.
    using ConfirmAction
        = std::function<void(const QString &status, const QString &subject, const QString &way)>;

    static inline const QString kTitle = QStringLiteral("筛选");
    static inline const QString kConfirmTitle = QStringLiteral("确定");
    static inline const QString kAllName = QStringLiteral("全部");
    static inline const QString kAllId = QStringLiteral("0");
    static constexpr double kTitleHeight = 44;
    static constexpr double kConfirmHeight = 45;
    static constexpr double kButtonHeight = 30;
    static constexpr double kRowStep = 40;
    static constexpr int kGroupCount = 3;

    struct Group {
        QString key;
        QString caption;
        QString chosenFormat;
    };
    // "courseStatus", "subjects", "lessonWays" with their captions.
    static const Group &group(int index);
    // The height of a group with `buttons` buttons (three to a row).
    static double groupHeight(qint64 buttons);

    explicit CourseFilterViewController(QObject *parent = nullptr);
    ~CourseFilterViewController() override;

    ConfirmAction confirmAction() const { return _confirmAction; }
    void setConfirmAction(ConfirmAction action) { _confirmAction = std::move(action); }
    sys::Value dicCourseInfo() const { return _dicCourseInfo; }
    void setDicCourseInfo(const sys::Value &info) { _dicCourseInfo = info; }
    // The chosen button of each group, keyed "0", "1", "2".
    QMap<QString, QPointer<ZQObjectButton>> &dicButtonsSelected() { return _dicButtonsSelected; }

    ui::Label *titleLbl() const { return _titleLbl; }
    ui::ScrollView *scrollView() const { return _scrollView; }
    ui::Button *confirmButton() const { return _confirmButton; }
    ui::Label *selCourseStatusLabel() const { return captionLabel(0); }
    ui::Label *selSubjectsLabel() const { return captionLabel(1); }
    ui::Label *selLessonWayLabel() const { return captionLabel(2); }
    ui::View *courseStatusView() const { return groupView(0); }
    ui::View *subjectsView() const { return groupView(1); }
    ui::View *lessonWayView() const { return groupView(2); }
    ui::Label *captionLabel(int group) const;
    ui::View *groupView(int group) const;
    // The entry buttons of a group, in order ("全部" first).
    QList<ZQObjectButton *> buttonsOfGroup(int group) const;

    void updateUI();
    void buttonClicked(ZQObjectButton *sender);
    // The confirm button: calls the block with the three choices.
    void confirmAction(QObject *sender);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setLook(ZQObjectButton *button, bool selected);
    void setCaption(int group, const QString &name);

    ConfirmAction _confirmAction;
    sys::Value _dicCourseInfo;
    QMap<QString, QPointer<ZQObjectButton>> _dicButtonsSelected;
    QPointer<ui::Label> _titleLbl;
    QPointer<ui::ScrollView> _scrollView;
    QPointer<ui::Button> _confirmButton;
    QList<QPointer<ui::View>> _groupViews;
    QList<QPointer<ui::Label>> _captionLabels;
};
