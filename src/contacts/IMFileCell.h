// The cell of a group file row: icon, name, description and date, the operation box or state
// text with a thin progress bar on the right, and a red delete area that a swipe slides in.
#pragma once

#include "contacts/BaseModeCell.h"
#include "contacts/IMProgressView.h"
#include "contacts/IMUIView.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QPointer>

class IMFileCellMode;
namespace ui {
class GestureRecognizer;
}

// Holds no file data of its own: what it shows is read from the bound row, so the cell can be
// given another row at any time.
class IMFileCell final : public BaseModeCell, public IMUIViewDelegate {
    Q_OBJECT
public:
    // Both the width of the delete area and the distance the strip slides to uncover it.
    static constexpr double kDeleteWidth = 90;
    static constexpr double kSlideSeconds = 0.2;

    // The default is the same string that IMFileCellMode::getCellIdentifier returns.
    explicit IMFileCell(const QString &reuseIdentifier = QStringLiteral("IMFileCellMode"));
    ~IMFileCell() override;

    // Has to stand repeated calls with the same row, since the model calls it on a change of
    // state.
    void setMyCellMode(const BaseCellModePtr &mode) override;
    // A fraction, 0 to 1 for a transfer whose size is known, passed on without clamping.
    void setProgressViewValue(double value);
    // The icon name for a file type (compared in lower case).
    [[nodiscard]] static QString flagImageName(const QString &type);
    // Gives the icon for unknown types when no row is bound.
    [[nodiscard]] QString getFlagImage() const;
    void handleSwipeFrom(ui::GestureRecognizer *recognizer);
    void userHitView(IMUIView *view) override;
    void operationAction();
    void deleteAction();

    [[nodiscard]] ui::View *fileCellView() const { return _fileCellView; }
    [[nodiscard]] ui::View *fileContentView() const { return _fileContentView; }
    [[nodiscard]] ui::ImageView *flagImageView() const { return _flagImageView; }
    [[nodiscard]] ui::Label *fileNameLable() const { return _fileNameLable; }
    [[nodiscard]] ui::Label *descriptionLable() const { return _descriptionLable; }
    [[nodiscard]] ui::Label *creatDateLable() const { return _creatDateLable; }
    [[nodiscard]] IMUIView *operationView() const { return _operationView; }
    // Lies inside operationView and is hidden along with it, unlike operationTip, which is its
    // sibling.
    [[nodiscard]] ui::Label *operationL() const { return _operationL; }
    [[nodiscard]] ui::Label *operationTip() const { return _operationTip; }
    [[nodiscard]] IMProgressView *progressView() const { return _progressView; }
    [[nodiscard]] ui::Button *deleteBtn() const { return _deleteBtn; }

private:
    [[nodiscard]] std::shared_ptr<IMFileCellMode> fileMode() const;
    void slide(bool open);

    // The strip that slides; it is the parent of both _fileContentView and _deleteView.
    QPointer<ui::View> _fileCellView;
    QPointer<ui::View> _fileContentView;
    QPointer<ui::ImageView> _flagImageView;
    QPointer<ui::Label> _fileNameLable;
    QPointer<ui::Label> _descriptionLable;
    QPointer<ui::Label> _creatDateLable;
    QPointer<IMUIView> _operationView;
    QPointer<ui::Label> _operationL;
    QPointer<ui::Label> _operationTip;
    QPointer<IMProgressView> _progressView;
    QPointer<ui::View> _deleteView;
    QPointer<ui::Button> _deleteBtn;
    // The link to the bound row's progressChanged, kept so that the next binding can cut it.
    QMetaObject::Connection _progressConnection;
};
