/*
 * Builds a form row from a left label, a text field and a right label, all laid out by constraints
 * against the content view. The field stretches between the left label and a fixed trailing space,
 * whose constraint is kept so that a screen can change it later.
 */
#include "framework/TextFieldCell.h"

// ZQTextFieldView.h keeps a QPointer to a button it only declares, so the button comes first.
#include "ui/Button.h"

#include "framework/UIColorQMConstant.h"
#include "framework/ZQTextFieldView.h"
#include "framework/nibLoader.h"

#include "ui/Label.h"

TextFieldCell::TextFieldCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    ui::View *content = contentView();
    _leftLbl = new ui::Label(ui::Rect(), content);
    _leftLbl->setFont(ui::Font::system(15));
    _leftLbl->setTextColor(UIColorQMConstant::zq_gray_600());
    _rightLbl = new ui::Label(ui::Rect(), content);
    _rightLbl->setFont(ui::Font::system(15));
    _rightLbl->setTextColor(UIColorQMConstant::zq_gray_400());
    _rightLbl->setTextAlignment(ui::TextAlignment::Right);
    _textField = new ZQTextFieldView(ui::Rect(), content);
    _textField->setFont(ui::Font::system(15));
    _textField->setTextColor(UIColorQMConstant::zq_gray_600());

    _leftLbl->makeConstraints([content](ui::layout::ConstraintMaker &m) {
        m.left().equalTo(content).offset(kMargin);
        m.top().bottom().equalTo(content);
        m.width().equalTo(kLeftLabelWidth);
    });
    _rightLbl->makeConstraints([content](ui::layout::ConstraintMaker &m) {
        m.right().equalTo(content).offset(-kMargin);
        m.top().bottom().equalTo(content);
        // Fills the field's trailing space less a margin on both sides: 60 - 30 leaves 30 points.
        m.width().equalTo(kFieldTrailingSpace - 2 * kMargin);
    });
    ui::Label *left = _leftLbl;
    // The field starts at 15 + 90 + 10 = 115; in a content width of 375 it ends at 315, so it is
    // 200 wide.
    const auto field = _textField->makeConstraints([content, left](ui::layout::ConstraintMaker &m) {
        m.left().equalTo(left, ui::layout::Attr::Right).offset(10);
        m.top().bottom().equalTo(content);
        m.right().equalTo(content).offset(-kFieldTrailingSpace);
    });
    // Takes the last constraint made, so the right edge must stay the final statement of the block
    // above.
    _textFieldTrailingSpace = field.back();
}

void TextFieldCell::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new TextFieldCell(); });
}
