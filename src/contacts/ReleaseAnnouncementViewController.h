// Publishing a group notice ("发布群公告"): a text of up to 250 characters with the count of
// what is left, sent once per tap of "发布" while no publish is outstanding. Presented modally
// in a navigation controller of its own.
#pragma once

#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <QPointer>

class ReleaseAnnouncementViewController final : public ui::ViewController,
                                                public ui::TextViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 250;
    static inline const QString kRemainFormat = QStringLiteral("剩余%d字");

    explicit ReleaseAnnouncementViewController(const QString &groupId, QObject *parent = nullptr);
    ~ReleaseAnnouncementViewController() override;

    [[nodiscard]] QString im_group_Id() const { return _imGroupId; }
    [[nodiscard]] ui::View *editView() const { return _editView; }
    [[nodiscard]] ui::TextView *textView() const { return _textView; }
    [[nodiscard]] ui::Label *tipLable() const { return _tipLable; }
    [[nodiscard]] bool ifCanRrelease() const { return _ifCanRrelease; }

    void releaseAnnouncement();
    void backAction();
    // The counter's text for a text of `length` UTF-16 units; never below 0.
    static QString remainText(qsizetype length);

    bool shouldChangeTextInRange(
        ui::TextView *view, const ui::TextRange &range, const QString &replacement) override;
    void textViewDidChange(ui::TextView *view) override;

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

Q_SIGNALS:
    // Sent once the screen has asked to be dismissed (published or given up).
    void closed();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    QString _imGroupId;
    QPointer<ui::View> _editView;
    QPointer<ui::TextView> _textView;
    QPointer<ui::Label> _tipLable;
    bool _ifCanRrelease = true;
};
