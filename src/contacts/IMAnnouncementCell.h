// A notice's cell: one label per line of its text, and a footer laid out from the right edge
// with the delete link (administrators), the date and the author.
#pragma once

#include "contacts/BaseModeCell.h"
#include "contacts/IMUILable.h"

#include <QList>
#include <QPointer>

namespace ui {
class Label;
}

class IMAnnouncementCell final : public BaseModeCell, public IMUILableDelegate {
    Q_OBJECT
public:
    static constexpr double kMargin = 15;
    static constexpr double kFooterFontSize = 13;

    explicit IMAnnouncementCell(Style style = Style::Default, const QString &reuseIdentifier = {});
    ~IMAnnouncementCell() override;

    void setMyCellMode(const BaseCellModePtr &mode) override;
    void userHitLable(IMUILable *label) override;

    [[nodiscard]] QList<ui::Label *> contentArray() const;
    [[nodiscard]] ui::Label *authorNameLable() const { return _authorNameLable; }
    [[nodiscard]] ui::Label *releaseTimeLable() const { return _releaseTimeLable; }
    [[nodiscard]] IMUILable *deleteL() const { return _deleteL; }

private:
    QList<QPointer<ui::Label>> _contentArray;
    ui::Label *_authorNameLable = nullptr;
    ui::Label *_releaseTimeLable = nullptr;
    IMUILable *_deleteL = nullptr;
};
