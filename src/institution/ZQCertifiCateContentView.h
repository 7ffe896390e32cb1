// The base of the certification forms: a keyboard-aware scroll view that the certification
// screen fills from the stored data, asks for its request parameters, switches between
// reading and editing, and that reports the user's actions to the screen through its delegate.
#pragma once

#include "institution/ZQCertificateImageView.h"
#include "kit/ZQKeyboardScrollView.h"
#include "sys/Value.h"
#include "ui/WeakDelegate.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class ZQBaseInputTextView;
class ZQCertifiCateContentView;

// The certification screen; each operation is sent only when it answers that it implements
// it.
class ZQCertifiCateContentViewDelegate {
public:
    virtual ~ZQCertifiCateContentViewDelegate() = default;

    // A slot of a form in editing mode was tapped: the screen picks a picture, sets it on the
    // slot and starts the slot's upload.
    [[nodiscard]] virtual bool respondsToAddImageWithCerView() const { return false; }
    virtual void addImageWithCerView(
        ZQCertificateImageView *cerView, ZQCertifiCateContentView *contentView, qint64 index)
    {
        Q_UNUSED(cerView);
        Q_UNUSED(contentView);
        Q_UNUSED(index);
    }
    // Declared for the forms; none sends it.
    [[nodiscard]] virtual bool respondsToTextInfoChangeWith() const { return false; }
    virtual void textInfoChangeWith(ZQCertifiCateContentView *contentView, const QString &reason)
    {
        Q_UNUSED(contentView);
        Q_UNUSED(reason);
    }
    // The certificate-type row of a form in editing mode was tapped; `type` names the list
    // ("sch" for the school form, "id" for the personal form).
    [[nodiscard]] virtual bool respondsToSelectCardTypeWith() const { return false; }
    virtual void selectCardTypeWith(
        ZQBaseInputTextView *row, ZQCertifiCateContentView *cerView, const QString &type)
    {
        Q_UNUSED(row);
        Q_UNUSED(cerView);
        Q_UNUSED(type);
    }
    // Submit was pressed and the form is complete.
    [[nodiscard]] virtual bool respondsToSumitInfoWith() const { return false; }
    virtual void sumitInfoWith(ZQCertifiCateContentView *contentView) { Q_UNUSED(contentView); }
    [[nodiscard]] virtual bool respondsToCancelInfoWith() const { return false; }
    virtual void cancelInfoWith(ZQCertifiCateContentView *contentView) { Q_UNUSED(contentView); }
};

// The rows every form has (institution name, company name, person, number), the first photo
// slot and the button area live here; each form adds its own rows and slots between them.
class ZQCertifiCateContentView : public ZQKeyboardScrollView,
                                 public ZQCertificateImageViewDelegate {
    Q_OBJECT
public:
    static inline const QString kExplanationText
        = QStringLiteral("请从以上认证方式中选择一种进行认证。认证通过后可以对认证资料进行修改，也"
                         "可以更改认证类型。");
    static constexpr qint64 kCompanyNameLimit = 30;
    static constexpr qint64 kRealNameLimit = 15;
    // Keys of the certification data and of the saved parameters that every form shares.
    static inline const QString kNameKey = QStringLiteral("name");
    static inline const QString kContactsKey = QStringLiteral("contacts");
    static inline const QString kRejectReasonKey = QStringLiteral("rejectReason");

    explicit ZQCertifiCateContentView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // Fills the form from the "data" object of the certification info.
    virtual void initDataWith(const sys::Value &data);
    // The form's parameters for saving the certification (the screen adds "orgType").
    [[nodiscard]] virtual sys::DictionaryPtr getParam();
    // The institution's short name.
    virtual void setOrgName(const QString &orgName);
    // Empties the editable fields and the slots' pictures before a new certification.
    virtual void clearInfo();
    // Empty when the form is complete, else the message of the first missing item.
    [[nodiscard]] virtual QString judgeInfo() const { return QString(); }
    // The buttons: the first missing item as a 2-second toast on the screen's view, or the
    // complete form to the screen; cancel goes to the screen as it is.
    virtual void doneBtnPressed();
    virtual void cancleBtnPressed();

    bool isEdit() const { return _isEdit; }
    virtual void setIsEdit(bool isEdit);
    // The chosen certificate type: the picker's row + 1 (0: none chosen).
    qint64 cardTypeid() const { return _cardTypeid; }
    virtual void setCardTypeid(qint64 cardTypeid);
    quint64 status() const { return _status; }
    void setStatus(quint64 status) { _status = status; }
    ZQCertifiCateContentViewDelegate *cerDelegate() const { return _cerDelegate.get(); }
    void setCerDelegate(ZQCertifiCateContentViewDelegate *delegate) { _cerDelegate = delegate; }

    QString orgName() const;
    QString companyName() const;
    void setCompanyName(const QString &text);
    QString realName() const;
    void setRealName(const QString &text);
    QString cardNumber() const;
    void setCardNumber(const QString &text);
    // The certificate type row's text (forms without the row: empty).
    QString cardType() const;
    void setCardType(const QString &text);
    // The type row's tap: an editable form asks the screen for the picker of its kind.
    void typeSelect();

    ui::Label *explanationLabel() const { return _explanationLabel; }
    ZQBaseInputTextView *orgNameView() const { return _orgNameView; }
    ZQBaseInputTextView *companyNameView() const { return _companyNameView; }
    ZQBaseInputTextView *realNameView() const { return _realNameView; }
    ZQBaseInputTextView *cardNumberView() const { return _cardNumberView; }
    ZQBaseInputTextView *cardTypeView() const { return _cardTypeView; }
    ZQCertificateImageView *handCardView() const { return _handCardView; }
    ui::View *bottomView() const { return _bottomView; }
    ui::Button *sumitBtn() const { return _sumitBtn; }
    ui::Button *cancelBtn() const { return _cancelBtn; }

    // A slot's picture was tapped: an editable form asks the screen for a picture.
    [[nodiscard]] bool respondsToTapImageViewWith() const override { return true; }
    void tapImageViewWith(ui::ImageView *imageView, ZQCertificateImageView *cerView) override;
    // A slot's address or storage id changed; nothing shows it.
    [[nodiscard]] bool respondsToImageSelected() const override { return true; }
    void imageSelected(ZQCertificateImageView *cerView) override { Q_UNUSED(cerView); }

protected:
    // The explanation and the first three rows (the person's row titled `realNameTitle`);
    // answers the y under them.
    double addLeadingRows(const QString &realNameTitle);
    // The certificate type row at `y`, chosen from the screen's picker list `kind`, and the
    // number row titled `numberTitle` under it; answers the y under them.
    double addTypeAndNumberRows(double y, const QString &kind, const QString &numberTitle);
    // A 44-point row with its bottom line, read-only until the form is edited.
    ZQBaseInputTextView *addFormRow(
        double y, const QString &title, const QString &placeHolder, qint64 limit = 0);
    // A white slot the width of the form reporting to this form.
    ZQCertificateImageView *addSlot(
        double y, const QString &title, const QString &notice, const QString &sample);
    // The hidden white button area with submit and cancel.
    void addButtonArea();
    // The button area right under `slot`.
    void placeBottomViewUnder(ui::View *slot);
    // The rows typed into, the buttons and the content height (down to `lowestSlot` while
    // read-only) by the edit flag.
    void applyEditTo(ui::View *lowestSlot);
    // The texts (the type's too; its id stays) and a slot's picture, address and storage id:
    // a picture uploaded before the clearing must not be submitted with the new data.
    void clearTexts();
    static void clearSlot(ZQCertificateImageView *slot);
    // "name", "contacts" and the number under `numberKey` from the answer; the reason, when
    // not blank, onto the first slot.
    void fillCommon(const sys::Value &data, const QString &numberKey);
    // "name", "contacts" and the number under `numberKey`, a new dictionary each time.
    [[nodiscard]] sys::DictionaryPtr commonParam(const QString &numberKey) const;
    // The slot's storage id under `key`, only when it has one.
    static void addStorageId(
        const sys::DictionaryPtr &param, const QString &key, const ZQCertificateImageView *slot);
    // The first of company name, person (`realNameMissing`), type (on forms with the row) and
    // number (`numberMissing`) that is blank, as its message; empty when none is.
    [[nodiscard]] QString judgeTexts(
        const QString &realNameMissing, const QString &numberMissing) const;
    // The index a tapped slot is reported under.
    [[nodiscard]] virtual qint64 slotIndex(const ZQCertificateImageView *slot) const;
    // Neither a picture address nor a storage id.
    [[nodiscard]] static bool slotEmpty(const ZQCertificateImageView *slot);
    // The answer's value as text; missing or null is empty.
    [[nodiscard]] static QString textOf(const sys::Value &data, const QString &key);
    // Empty or only white space and line breaks.
    [[nodiscard]] static bool isBlank(const QString &text);

    ui::Label *_explanationLabel = nullptr;
    ZQBaseInputTextView *_orgNameView = nullptr;
    ZQBaseInputTextView *_companyNameView = nullptr;
    ZQBaseInputTextView *_realNameView = nullptr;
    ZQBaseInputTextView *_cardNumberView = nullptr;
    ZQBaseInputTextView *_cardTypeView = nullptr;
    QString _cardTypeKind;
    ZQCertificateImageView *_handCardView = nullptr;
    ui::View *_bottomView = nullptr;
    ui::Button *_sumitBtn = nullptr;
    ui::Button *_cancelBtn = nullptr;

private:
    bool _isEdit = false;
    qint64 _cardTypeid = 0;
    quint64 _status = 0;
    ui::WeakDelegate<ZQCertifiCateContentViewDelegate> _cerDelegate;
};
