#include "pay/screens/ZQPKeyBoardHelper.h"

#include "ui/ScrollView.h"

ZQPKeyBoardHelper::ZQPKeyBoardHelper(ui::ScrollView *scrollView, QObject *parent)
    : ZQCKKeyBoardHelper(scrollView, parent)
{ }

ZQPKeyBoardHolder::~ZQPKeyBoardHolder()
{
    if (_keyBoard)
        _keyBoard->removeKeyBoardObserver();
}

ZQPKeyBoardHelper *ZQPKeyBoardHolder::keyBoard()
{
    if (!_keyBoard)
        _keyBoard = std::make_unique<ZQPKeyBoardHelper>(_owner);
    return _keyBoard.get();
}

void ZQPKeyBoardHolder::setKeyBoard(std::unique_ptr<ZQPKeyBoardHelper> helper)
{
    _keyBoard = std::move(helper);
}

void ZQPKeyBoardHolder::willMoveToSuperview(ui::View *newSuperview)
{
    keyBoard()->containerWillMoveToSuperview(newSuperview);
}
