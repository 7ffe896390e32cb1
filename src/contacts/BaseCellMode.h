// The base of every row model of the cell-mode table: names its reusable cell and fixed
// height, makes that cell when the table has none to reuse, and keeps weak links to the
// section that holds it and to the cell that shows it now.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class BaseModeCell;
class SectionMode;

class BaseCellMode : public QObject, public std::enable_shared_from_this<BaseCellMode> {
    Q_OBJECT
public:
    static constexpr double kDefaultCellHeight = 44;

    BaseCellMode() = default;
    ~BaseCellMode() override;

    // The section holds the row; these links never keep anything alive.
    [[nodiscard]] std::shared_ptr<SectionMode> sectionMode() const { return _sectionMode.lock(); }
    void setSectionMode(const std::weak_ptr<SectionMode> &section) { _sectionMode = section; }
    [[nodiscard]] BaseModeCell *modeCell() const;

    // Subclasses answer their own class name, their fixed height and their own cell class.
    [[nodiscard]] virtual QString getCellIdentifier() const;
    [[nodiscard]] virtual double getCellHeight() const;
    [[nodiscard]] virtual BaseModeCell *createModeCell();
    virtual void setMyModeCell(BaseModeCell *cell);

private:
    std::weak_ptr<SectionMode> _sectionMode;
    QPointer<BaseModeCell> _modeCell;
};

using BaseCellModePtr = std::shared_ptr<BaseCellMode>;
