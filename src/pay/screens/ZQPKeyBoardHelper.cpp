/*
 * Hands the scroll view and parent to the kit's helper unchanged.
 */
#include "pay/screens/ZQPKeyBoardHelper.h"

ZQPKeyBoardHelper::ZQPKeyBoardHelper(ui::ScrollView *scrollView, QObject *parent)
    : ZQCKKeyBoardHelper(scrollView, parent)
{ }
