/*
 * Shows three fixed paragraphs stacked down a grey page. Each label is built on first request and
 * cached in its field, added to the view on load, and measured and placed again on each layout
 * pass, so the text rewraps when the page width changes.
 */
#include "leads/QMBusinessDetailViewController.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Label.h"

QMBusinessDetailViewController::QMBusinessDetailViewController(QObject *parent)
    : BaseViewController(parent)
{ }

void QMBusinessDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    setEdgesForExtendedLayout(kEdgeNone);
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    addCustomView();
}

ui::Label *QMBusinessDetailViewController::labelWithBasic(const QString &text)
{
    auto *label = new ui::Label(ui::Rect(), nullptr);
    label->setFont(ui::Font::system(14));
    label->setTextColor(UIColorQMConstant::zq_gray_600());
    // Zero lifts the line limit, so the paragraph wraps over as many lines as it needs.
    label->setNumberOfLines(0);
    label->setText(text);
    return label;
}

ui::Label *QMBusinessDetailViewController::detailLabelA()
{
    if (!_detailLabelA)
        _detailLabelA = labelWithBasic(kTextA);
    return _detailLabelA;
}

ui::Label *QMBusinessDetailViewController::detailLabelB()
{
    if (!_detailLabelB)
        _detailLabelB = labelWithBasic(kTextB);
    return _detailLabelB;
}

ui::Label *QMBusinessDetailViewController::detailLabelC()
{
    if (!_detailLabelC)
        _detailLabelC = labelWithBasic(kTextC);
    return _detailLabelC;
}

void QMBusinessDetailViewController::addCustomView()
{
    view()->addSubview(detailLabelA());
    view()->addSubview(detailLabelB());
    view()->addSubview(detailLabelC());
}

void QMBusinessDetailViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // Leaves 15 points on each side: a 375-point page gives 345-point labels.
    const double width = view()->width() - 30;
    double top = 20;
    for (ui::Label *label : {detailLabelA(), detailLabelB(), detailLabelC()}) {
        const double h = label->sizeThatFits(ui::Size(width, ui::kGreatestFinite)).height();
        label->setFrame(ui::Rect(15, top, width, h));
        // Each label starts 20 points below the one before. With heights of 50 and 67 the three
        // tops are 20, 90 and 177.
        top = label->frame().bottom() + 20;
    }
}
