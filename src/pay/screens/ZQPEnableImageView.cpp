/*
 * Switches an image view between its normal image and a grey form made from it.
 */
#include "pay/screens/ZQPEnableImageView.h"

#include "pay/screens/UIImagezqp.h"

ZQPEnableImageView::ZQPEnableImageView(const ui::Image &image, ui::View *superview)
    : ui::ImageView(image, superview), _originalImage(image)
{ }

void ZQPEnableImageView::setImage(const ui::Image &image)
{
    ui::ImageView::setImage(image);
    _originalImage = image;
}

void ZQPEnableImageView::setZqpUnable(bool unable)
{
    _zqpUnable = unable;
    if (_originalImage.isNull())
        _originalImage = image();
    // Calls the base setter, as this class's own would store the grey image as the normal one.
    ui::ImageView::setImage(unable ? UIImagezqp::zqp_grayImage(_originalImage) : _originalImage);
}
