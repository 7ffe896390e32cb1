// The base of the certification forms: a keyboard-aware scroll view that the certification
// screen fills from the stored data, asks for its request parameters, switches between
// reading and editing, and that reports the user's actions to the screen through its delegate.
#pragma once

#include "kit/ZQKeyboardScrollView.h"
#include "sys/Value.h"
#include "ui/WeakDelegate.h"

#include <functional>

namespace ui {
class Button;
class Label;
}  // namespace ui
class ZQBaseInputTextView;
class ZQCertifiCateContentView;
class ZQCertificateImageView;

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

class ZQCertifiCateContentView : public ZQKeyboardScrollView {
    Q_OBJECT
public:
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

    bool isEdit() const { return _isEdit; }
    virtual void setIsEdit(bool isEdit);
    // The chosen certificate type: the picker's row + 1 (0: none chosen).
    qint64 cardTypeid() const { return _cardTypeid; }
    virtual void setCardTypeid(qint64 cardTypeid);
    quint64 status() const { return _status; }
    void setStatus(quint64 status) { _status = status; }
    ZQCertifiCateContentViewDelegate *cerDelegate() const { return _cerDelegate.get(); }
    void setCerDelegate(ZQCertifiCateContentViewDelegate *delegate) { _cerDelegate = delegate; }

protected:
    // The parts the personal and business forms lay out alike: the explanation at the top, a
    // 44-point row with its bottom line (read-only until the form is edited), the hidden white
    // button area with submit and cancel.
    ui::Label *addExplanation(const QString &text);
    ZQBaseInputTextView *addFormRow(
        double y, const QString &title, const QString &placeHolder, qint64 limit = 0);
    ui::View *addButtonArea(const std::function<void()> &submit,
        const std::function<void()> &cancel, ui::Button **sumitBtn, ui::Button **cancelBtn);
    // The submit button's answer: the first missing item as a 2-second toast on the screen's
    // view, or, when `message` is empty, the form to the screen.
    void submitUnlessMissing(const QString &message);
    void reportCancel();
    // A slot's picture was tapped; only an editable form asks the screen for a picture.
    void reportImageTap(ZQCertificateImageView *cerView, qint64 index);
    // The answer's value as text; missing or null is empty.
    [[nodiscard]] static QString textOf(const sys::Value &data, const QString &key);
    // Empty or only white space and line breaks.
    [[nodiscard]] static bool isBlank(const QString &text);

private:
    bool _isEdit = false;
    qint64 _cardTypeid = 0;
    quint64 _status = 0;
    ui::WeakDelegate<ZQCertifiCateContentViewDelegate> _cerDelegate;
};
