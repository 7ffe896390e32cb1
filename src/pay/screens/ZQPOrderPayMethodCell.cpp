/*
 * Builds the rows from which a payment method is picked and fills them from a model. The
 * constructor creates and lays out the icon, title and recommended mark once; setModel() then
 * changes only their content, so it also has to replace what an earlier model left in a reused
 * cell. The balance row inherits this layout but has its own setModel() for its own model type,
 * which also turns touches on or off.
 */
#include "pay/screens/ZQPOrderPayMethodCell.h"

#include "kit/UIViewZQCKBorders.h"
#include "pay/core/ZQPPayMethodModel.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/layout/LayoutConstraint.h"

#include <QUrl>

namespace {

void loadIcon(ui::ImageView *view, const QString &url)
{
    // An empty address clears the image, since a reused cell would otherwise keep the icon of the
    // row it showed before.
    if (url.isEmpty())
        view->setImage(ui::Image());
    else
        view->setImageWithUrl(QUrl(url));
}

}  // namespace

ZQPOrderPayMethodCell::ZQPOrderPayMethodCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const double margin = look->leftAndRightMargin();
    ui::View *content = contentView();
    content->setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(SelectionStyle::Gray);

    _iconImgView = new ui::ImageView(ui::Image(), content);
    _recommendImgView = new ui::ImageView(ui::Image(), content);
    _recommendImgView->setImage(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_ic_recommend")));
    _recommendImgView->setHidden(true);
    _titleLbl = new ui::Label(ui::Rect(), content);
    _titleLbl->setFont(look->smallFont());
    _titleLbl->setTextColor(look->darkTextColor());
    UIViewZQCKBorders::zqck_addBottomBorderWithHeight(content, 0.5, look->lightLineColor());

    // The parts hang in a chain from the left: with a margin of 10 the icon covers 10 to 27, the
    // title starts at 32, and the mark begins 2 after the title's end.
    ui::ImageView *icon = _iconImgView;
    icon->makeConstraints([content, margin](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(content).offset(margin);
        m.centerY().equalTo(content);
        m.size().equalTo(QSizeF(17, 17));
    });
    ui::Label *title = _titleLbl;
    title->makeConstraints([content, icon](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(icon, ui::layout::Attr::Trailing).offset(5);
        m.centerY().equalTo(content);
    });
    _recommendImgView->makeConstraints([title](ui::layout::ConstraintMaker &m) {
        m.size().equalTo(QSizeF(25, 13));
        m.leading().equalTo(title, ui::layout::Attr::Trailing).offset(2);
        m.top().equalTo(title).offset(-3);
    });
}

ZQPOrderPayMethodCell::~ZQPOrderPayMethodCell() = default;

void ZQPOrderPayMethodCell::setModel(const std::shared_ptr<ZQPPayMethodBankModel> &model)
{
    if (!model)
        return;
    // Both branches set the icon and the accessory, so a reused cell can change from the add-card
    // entry to a bank method and back.
    if (model->action == ZQPPayMethodBankModel::kActionAddCard) {
        _iconImgView->setImage(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_add_grey")));
        setAccessoryType(AccessoryType::None);
    } else {
        loadIcon(_iconImgView, model->icon);
        setAccessoryType(AccessoryType::DisclosureIndicator);
    }
    _titleLbl->setText(model->name);
    _recommendImgView->setHidden(!model->isRecommend());
}

ZQPOrderPayBalanceCell::ZQPOrderPayBalanceCell(Style style, const QString &reuseIdentifier)
    : ZQPOrderPayMethodCell(style, reuseIdentifier)
{
    UIViewZQCKBorders::zqck_addTopBorderWithHeight(
        contentView(), 0.5, ZQPUIApperance::shareInstance()->lightLineColor());
}

ZQPOrderPayBalanceCell::~ZQPOrderPayBalanceCell() = default;

// Hides the base setModel() rather than overriding it, so callers need a pointer of this class.
// The recommended mark is not touched and stays hidden, as the constructor left it.
void ZQPOrderPayBalanceCell::setModel(const std::shared_ptr<ZQPPayMethodBalanceModel> &model)
{
    if (!model)
        return;
    loadIcon(iconImgView(), model->icon);
    titleLbl()->setTextColor(ui::Color::gray());
    setUserInteractionEnabled(model->canUseBalance);
    // The attributed text is cleared before the plain title is set, so that help text from an
    // earlier model does not stay on the cell.
    if (model->canUseBalance || model->helpContent.isEmpty()) {
        titleLbl()->setAttributedText(std::nullopt);
        titleLbl()->setText(model->title);
        return;
    }
    ui::TextAttributes titlePart;
    titlePart.font = ui::Font::system(15);
    ui::TextAttributes helpPart;
    helpPart.font = ui::Font::system(13);
    ui::AttributedString text(model->title, titlePart);
    text.append(QStringLiteral("  ") + model->helpContent, helpPart);
    titleLbl()->setAttributedText(text);
}
