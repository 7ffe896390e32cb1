// The row of the two member analysis tiles, 来源分析 and 地域分析; it only reports their taps.
#pragma once

#include "ui/TableViewCell.h"

#include <functional>

class AnalysisContentView;

class ZQOtherAnalysisTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    using SelectedBlock = std::function<void()>;

    explicit ZQOtherAnalysisTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    AnalysisContentView *leftContentView();
    AnalysisContentView *rightContentView();
    void setLeftSectionSelectedBlock(SelectedBlock block)
    {
        _leftSectionSelectedBlock = std::move(block);
    }
    void setRightSectionSelectedBlock(SelectedBlock block)
    {
        _rightSectionSelectedBlock = std::move(block);
    }
    quint64 leftDataStyle() const { return _leftDataStyle; }
    void setLeftDataStyle(quint64 style);
    quint64 rightDataStyle() const { return _rightDataStyle; }
    void setRightDataStyle(quint64 style);

    void layoutSubviews() override;

private:
    void tapped(bool left);

    AnalysisContentView *_leftContentView = nullptr;
    AnalysisContentView *_rightContentView = nullptr;
    SelectedBlock _leftSectionSelectedBlock;
    SelectedBlock _rightSectionSelectedBlock;
    quint64 _leftDataStyle = 0;
    quint64 _rightDataStyle = 0;
};
