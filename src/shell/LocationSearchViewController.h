// The keyword search of the map address picking: the map service suggests places while the
// keyword is edited, and a tapped place goes back to the opener.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "vendor/MapSearch.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace ui {
// Declared by name alone, since this header passes it just by reference; a source file that reads
// its fields has to include the full definition.
struct KeyboardInfo;
}

// BaseViewController has to stay the first base, because Qt's moc expects the QObject side of a
// Q_OBJECT class ahead of the plain interfaces. The other bases are callback interfaces, which
// lets one object feed the table, watch the text field and receive the suggestions.
class LocationSearchViewController final : public BaseViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public ui::TextFieldDelegate,
                                           public vendor::SuggestionSearchListener {
    Q_OBJECT
public:
    using LocateBlock = std::function<void(const QString &name, const QString &city,
        const QString &district, const vendor::Coordinate &coordinate)>;

    static inline const QString kTitle = QStringLiteral("选择位置");
    static inline const QString kPlaceholder = QStringLiteral("请输入机构地址");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kCellIdentifier = QStringLiteral("suggestionCell");
    static inline const QString kSearchImage = QStringLiteral("ic_search_gray");
    static constexpr double kBarHeight = 44;
    static constexpr double kRowHeight = 50;

    explicit LocationSearchViewController(QObject *parent = nullptr);
    ~LocationSearchViewController() override;

    QString address() const { return _address; }
    void setAddress(const QString &address) { _address = address; }
    // A later call replaces the earlier block. Until one is set the member is an empty
    // std::function, and calling that throws std::bad_function_call, so it needs a test first.
    void setLocateBlock(LocateBlock block) { _locateBlock = std::move(block); }

    ui::View *searchBar() const { return _searchBar; }
    ui::TextField *searchTextField() const { return _searchTextField; }
    ui::TableView *suggestionView() const { return _suggestionView; }
    const std::optional<vendor::SuggestionResult> &suggestResult() const { return _suggestResult; }

    void baidumapSearchKey(const QString &keyword);
    void textFieldDidChanged(QObject *sender);
    void cancelBtnAction(QObject *sender);
    bool textFieldShouldReturn(ui::TextField *field) override;

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    void onGetSuggestionResult(int errorCode, const vendor::SuggestionResult &result) override;

protected:
    void viewDidLoad() override;

private:
    void buildSearchBar();
    void buildSuggestionView();
    void keyboardNotification(const QString &name, const ui::KeyboardInfo &info);

    QString _address;
    LocateBlock _locateBlock;
    // The three view pointers are null until assigned and turn null again when their view is
    // destroyed, so users of the accessors above have to allow for null.
    QPointer<ui::View> _searchBar;
    QPointer<ui::TextField> _searchTextField;
    QPointer<ui::TableView> _suggestionView;
    // An empty optional keeps "no result stored" apart from a stored result without places. It
    // holds a value of its own, independent of the reference that onGetSuggestionResult()
    // receives.
    std::optional<vendor::SuggestionResult> _suggestResult;
    // A plain pointer: unlike the QPointer members it does not clear itself when the object is
    // deleted.
    vendor::SuggestionSearch *_suggestSearch = nullptr;
    // The context of the keyboard's notifications, a child of the view.
    QPointer<QObject> _keyboardContext;
};
