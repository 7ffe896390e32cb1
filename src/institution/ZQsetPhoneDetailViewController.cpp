/*
 * Loads, shows and saves one of two kinds of telephone settings, with _type choosing the form, the
 * request, the check and the save call. viewDidLoad() builds the form and asks the server; the
 * answer is stored in _phone400 or _phone, and the matching update method copies it into the
 * fields. Saving reads the fields, not those members, which keep the loaded text. setType() has to
 * come before the view loads: with a type other than these two no form is built, and nothing is
 * requested or saved.
 */
#include "institution/ZQsetPhoneDetailViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringutils.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "institution/ZQsetServerPhoneContentView.h"
#include "kit/ZQsetPhoneJieDanContentView.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Text.h"
#include "ui/TextField.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kPhoneDetailMobileKey = QStringLiteral("mobile");
const QString kPhoneDetailValueKey = QStringLiteral("value");

}  // namespace

ZQsetPhoneDetailViewController::ZQsetPhoneDetailViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQsetPhoneDetailViewController::~ZQsetPhoneDetailViewController() = default;

void ZQsetPhoneDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    ui::TextAttributes attributes;
    attributes.font = ui::Font::system(15);
    attributes.color = UIColorQMConstant::zq_orange();
    setRightString([this](QObject *sender) { saveEditInfo(sender); },
        ui::AttributedString(kSaveTitle, attributes));
    if (_type == kOpportunityType) {
        setTitle(kOpportunityTitle);
        jieDanphoneView();
    } else if (_type == kHotlineType) {
        setTitle(kHotlineTitle);
        phoneView();
    }
    requestServer();
}

// Made on first use and placed in the screen's view. The QPointer turns null if that form is
// destroyed, and the next call then makes a new, empty one.
ZQsetServerPhoneContentView *ZQsetPhoneDetailViewController::phoneView()
{
    if (!_phoneView) {
        const ui::Rect bounds = view()->bounds();
        _phoneView = new ZQsetServerPhoneContentView(
            ui::Rect(0, 0, bounds.width(), bounds.height() - 64), view());
    }
    return _phoneView;
}

ZQsetPhoneJieDanContentView *ZQsetPhoneDetailViewController::jieDanphoneView()
{
    if (!_jieDanphoneView) {
        const ui::Rect bounds = view()->bounds();
        _jieDanphoneView = new ZQsetPhoneJieDanContentView(
            ui::Rect(0, 0, bounds.width(), bounds.height() - 64), view());
    }
    return _jieDanphoneView;
}

// Blank fields are left out, so the numbers close up: A in the first field and B in the third give
// "A,B,", and the next load shows them in the first two. Fields past the fifth are ignored.
QString ZQsetPhoneDetailViewController::joinPhone400(const QStringList &fields)
{
    QString joined = QStringLiteral("");
    for (qsizetype i = 0; i < fields.size() && i < 5; ++i) {
        if (NSStringutils::isBlankString(sys::Value(fields.at(i))))
            continue;
        joined += fields.at(i);
        // The comma depends on the field's position, not on whether another number follows. Five
        // filled fields give "A,B,C,D,E", the fifth alone gives "E", and the first alone gives
        // "A,".
        if (i < 4)
            joined += QLatin1Char(',');
    }
    return joined;
}

// The whole trimmed text has to match, so a mobile with a twelfth digit fails. A landline has 10
// to 12 digits in all: 010-12345678 is 0, two digits, the optional "-" and eight digits.
bool ZQsetPhoneDetailViewController::isHotlineNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("\\A(1[0-9]{10}|0[0-9]{2,3}-?[0-9]{7,8})\\z"));
    return number.match(text.trimmed()).hasMatch();
}

// Blank fields pass, so a form with all five empty is accepted and saves an empty text. The index
// returned also picks the field's caption for the error message.
qsizetype ZQsetPhoneDetailViewController::firstBadHotlineField(const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!NSStringutils::isBlankString(sys::Value(fields.at(i)))
            && !isHotlineNumber(fields.at(i)))
            return i;
    }
    return -1;
}

// Looser than isHotlineNumber(): it checks characters and lengths, not the shape of a number.
// "A,B," with numbers for the letters matches, and so does an empty text, but ",," fails because
// each comma needs a number before it. The longest match is 4 x 21 + 20 = 104 characters.
bool ZQsetPhoneDetailViewController::isHotlineText(const QString &text)
{
    static const QRegularExpression list(
        QStringLiteral("\\A([0-9+\\-]{1,20},){0,4}([0-9+\\-]{1,20})?\\z"));
    return list.match(text).hasMatch();
}

void ZQsetPhoneDetailViewController::requestServer()
{
    if (_type == kHotlineType) {
        ProgressHUDSimple::showLoading(QString(), view());
        APIInstitutionWrapper::getServiceTelphoneWithParam(
            sys::Dictionary::create({{"mobileOptType", 1}}),
            [this](const HTTPRequestPtr &, const sys::Value &data) {
                ProgressHUDSimple::closeLoadingView(view());
                // Stored before the update call, because updatePhone400() takes its text from the
                // member.
                _phone400 = data[kPhoneDetailMobileKey].toString(QStringLiteral(""));
                updatePhone400();
            },
            [this](const HTTPRequestPtr &, const sys::Error &error) {
                ProgressHUDSimple::closeLoadingView(view());
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), view(), this);
            },
            this);
    } else if (_type == kOpportunityType) {
        // This branch shows no loading view, unlike the hotline's, so its two answers have none to
        // close.
        APIInstitutionWrapper::getOpportunityPhoneSuccess(
            [this](const HTTPRequestPtr &, const sys::Value &data) {
                _phone = data[kPhoneDetailValueKey].toString(QStringLiteral(""));
                updatePhone();
            },
            [this](const HTTPRequestPtr &, const sys::Error &error) {
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), view(), this);
            },
            this);
    }
}

void ZQsetPhoneDetailViewController::updatePhone400()
{
    // An empty text is one empty part, so the first field is emptied; fields past the parts
    // keep what they show.
    const QStringList parts = _phone400.split(QLatin1Char(','));
    const auto &fields = phoneView()->phones();
    // The smaller count guards both lists: parts past the fifth are dropped. "A,B," splits into
    // three parts, the last one empty, so the third field is cleared while the fourth and fifth
    // stay as they are.
    const qsizetype count = std::min<qsizetype>(parts.size(), fields.size());
    for (qsizetype i = 0; i < count; ++i)
        fields[size_t(i)]->setText(parts.at(i));
}

void ZQsetPhoneDetailViewController::updatePhone()
{
    jieDanphoneView()->phone()->setText(_phone);
}

void ZQsetPhoneDetailViewController::saveEditInfo(QObject *)
{
    // Editing ends before the fields are read and before any message is shown over the form.
    view()->endEditing(true);
    if (_type == kOpportunityType) {
        const QString number = jieDanphoneView()->phone()->text();
        // A refused number returns before the loading view appears, so nothing is sent and the
        // typed text stays for correction.
        if (!NSStringutils::isPhoneMobile(number)) {
            ProgressHUDSimple::showErrorThenHide(kBadMobileText, view(), this);
            return;
        }
        ProgressHUDSimple::showLoading(QString(), view());
        APIInstitutionWrapper::UpdateOpportunityPhoneTask(
            sys::Dictionary::create({{kPhoneDetailValueKey, number}}),
            [this](const HTTPRequestPtr &, const sys::Value &) {
                // Both answers close the loading view before their own message. The screen stays
                // open after a save, and _phone still holds what was loaded.
                ProgressHUDSimple::closeLoadingView(view());
                ProgressHUDSimple::showSuccessThenHide(kOpportunitySavedText, view(), this);
            },
            [this](const HTTPRequestPtr &, const sys::Error &error) {
                ProgressHUDSimple::closeLoadingView(view());
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), view(), this);
            },
            this);
    } else if (_type == kHotlineType) {
        QStringList fields;
        for (ui::TextField *field : phoneView()->phones())
            fields.append(field->text());
        // The 400 line rings these numbers: one it cannot ring is refused here, before it
        // reaches the telephone students see.
        if (const qsizetype bad = firstBadHotlineField(fields); bad >= 0) {
            // The fields were collected in the order of the captions, so the index fits both
            // lists: a bad third field gives 2 and the text "客服电话三格式不正确".
            ProgressHUDSimple::showErrorThenHide(
                sys::format(kBadHotlineFormat, ZQsetServerPhoneContentView::kCaptions.value(bad)),
                view(), this);
            return;
        }
        ProgressHUDSimple::showLoading(QString(), view());
        APIInstitutionWrapper::UpdatePhone400Task(
            sys::Dictionary::create({{kPhoneDetailMobileKey, joinPhone400(fields)}}),
            [this](const HTTPRequestPtr &, const sys::Value &) {
                ProgressHUDSimple::closeLoadingView(view());
                ProgressHUDSimple::showSuccessThenHide(kHotlineSavedText, view(), this);
            },
            [this](const HTTPRequestPtr &, const sys::Error &error) {
                ProgressHUDSimple::closeLoadingView(view());
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), view(), this);
            },
            this);
    }
}
