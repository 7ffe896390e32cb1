// A lead row of the grab lists: the student, the wanted subject and pay, the way and place of
// the lessons, the student's text or voice note, and the buttons the lead's state offers
// (grab for a teacher, chat, phone, complaint).
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "sys/Value.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <functional>

class URLImageView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class GrabStudentCell : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("GrabStudentCell");
    static inline const QString kOnlineLessonWay = QStringLiteral("在线授课");
    static inline const QString kStatusErrorText = QStringLiteral("状态错误");
    static inline const QString kNeedTryText = QStringLiteral("需要免费试听");
    static inline const QString kGrabTitleFormat = QStringLiteral("匹配到%@老师，帮TA抢单");
    static inline const QString kChosenOtherTitle = QStringLiteral("学生选择了其它老师");
    static inline const QString kTakenTitle = QStringLiteral("已被其它老师抢走");
    // The grab button as the row's layout has it, before a state changes it.
    static inline const QString kDefaultGrabTitle = QStringLiteral("帮TA抢单");
    static inline const QString kImTitle = QStringLiteral("在线沟通");
    static inline const QString kTelTitle = QStringLiteral("电话联系");
    static inline const QString kDefaultAvatarImage = QStringLiteral("ic_sm_user_default");
    static inline const QString kIdleVoiceImage = QStringLiteral("ic_word_three");

    using ItemBlock = std::function<void(const sys::Value &item)>;
    using VoiceBlock = std::function<void(const sys::Value &item, GrabStudentCell *cell)>;

    // Made as its layout gives it, whatever the style asked for.
    explicit GrabStudentCell(const QString &reuseIdentifier = kNibName);
    GrabStudentCell(Style style, const QString &reuseIdentifier);
    ~GrabStudentCell() override;

    // The row's height for an item, measured on one sizing row kept for the process.
    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &ip);
    // "%d'%d" and a double-quote mark: minutes and seconds without leading zeros.
    static QString voiceLengthText(qint64 seconds);

    void setCellInfo(const sys::Value &info) override;
    sys::Value dicStudentInfo() const { return _dicStudentInfo; }
    void updateUI();
    void setShowStyle();
    // One step of the playing animation: one, two, three bars, and round again.
    void changeVoicePlayImage();
    // Back to the idle picture; the next playback starts its cycle from the first step.
    void resetVoicePlayImage();
    int voiceAnimationStep() const { return _voiceStep; }

    void menuAction();
    void okAction();
    void imAction();
    void telAction();
    void voiceAction();

    ItemBlock clickOkBtnAction;
    ItemBlock clickMenuBtnAction;
    ItemBlock clickImBtnAction;
    ItemBlock clickTelBtnAction;
    VoiceBlock clickVoiceBtnAction;

    URLImageView *avatarImgView() const { return _avatarImgView; }
    ui::Label *nameLbl() const { return _nameLbl; }
    ui::Label *subjectLbl() const { return _subjectLbl; }
    ui::Label *paymentLbl() const { return _paymentLbl; }
    ui::Label *timeLbl() const { return _timeLbl; }
    ui::Label *lessonWayLbl() const { return _lessonWayLbl; }
    ui::Label *needTryLbl() const { return _needTryLbl; }
    ui::Label *addrLbl() const { return _addrLbl; }
    ui::Label *msgLbl() const { return _msgLbl; }
    ui::View *baseInfoView() const { return _baseInfoView; }
    ui::View *lessonWayView() const { return _lessonWayView; }
    ui::View *leaveMsgView() const { return _leaveMsgView; }
    ui::View *addressView() const { return _addressView; }
    ui::Button *okBtn() const { return _okBtn; }
    ui::Button *menuBtn() const { return _menuBtn; }
    ui::Button *voiceBtn() const { return _voiceBtn; }
    ui::Button *imBtn() const { return _imBtn; }
    ui::Button *telBtn() const { return _telBtn; }
    ui::ImageView *voiceVolumeImageView() const { return _voiceVolumeImageView; }
    ui::Label *voiceLengthLabel() const { return _voiceLengthLabel; }
    // Whether the address row is folded away (online lessons or no address).
    bool addressCollapsed() const { return _addressCollapsed; }

protected:
    void layoutSubviews() override;

private:
    void buildFromLayout();
    // Lays the parts out for the width and answers the height they take.
    double layoutForWidth(double width);

    sys::Value _dicStudentInfo;
    int _voiceStep = 0;
    bool _addressCollapsed = false;
    bool _sizing = false;

    URLImageView *_avatarImgView = nullptr;
    ui::Label *_nameLbl = nullptr;
    ui::Label *_subjectLbl = nullptr;
    ui::Label *_paymentLbl = nullptr;
    ui::Label *_timeLbl = nullptr;
    ui::Label *_lessonWayLbl = nullptr;
    ui::Label *_needTryLbl = nullptr;
    ui::Label *_addrLbl = nullptr;
    ui::Label *_msgLbl = nullptr;
    ui::View *_card = nullptr;
    ui::View *_baseInfoView = nullptr;
    ui::View *_lessonWayView = nullptr;
    ui::View *_leaveMsgView = nullptr;
    ui::View *_addressView = nullptr;
    ui::View *_buttonsView = nullptr;
    ui::Button *_okBtn = nullptr;
    ui::Button *_menuBtn = nullptr;
    ui::Button *_voiceBtn = nullptr;
    ui::Button *_imBtn = nullptr;
    ui::Button *_telBtn = nullptr;
    ui::ImageView *_voiceVolumeImageView = nullptr;
    ui::Label *_voiceLengthLabel = nullptr;
};
