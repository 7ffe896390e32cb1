#include "institution/ZQCertifiCateContentView.h"

ZQCertifiCateContentView::ZQCertifiCateContentView(const ui::Rect &frame, ui::View *superview)
    : ZQKeyboardScrollView(frame, superview)
{ }

void ZQCertifiCateContentView::initDataWith(const sys::Value &data)
{
    Q_UNUSED(data);
}

sys::DictionaryPtr ZQCertifiCateContentView::getParam()
{
    return sys::Dictionary::create();
}

void ZQCertifiCateContentView::setOrgName(const QString &orgName)
{
    Q_UNUSED(orgName);
}

void ZQCertifiCateContentView::clearInfo() { }

void ZQCertifiCateContentView::setIsEdit(bool isEdit)
{
    _isEdit = isEdit;
}

void ZQCertifiCateContentView::setCardTypeid(qint64 cardTypeid)
{
    _cardTypeid = cardTypeid;
}
