// A scrolling grid of items in sections placed by a flow layout, with reusable cells, section
// header and footer views, and selection.
#pragma once

#include "ui/IndexPath.h"
#include "ui/ScrollView.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <vector>

namespace ui {

// Shows items in sections, fed by a data source and tuned by an optional delegate, with a plain
// struct holding the layout's defaults. The view keeps computed frames per section apart from its
// live cells, which sit in a hash by index path, so geometry does not depend on a cell being
// present. Factories registered by identifier make cells and header or footer views, and pools
// hold idle ones for another use. Selection is kept as a set of index paths in the view, so it
// belongs to the item and not to whichever cell is showing it.
class CollectionView;

// An item of a collection: a content view over a background that changes when selected.
class CollectionViewCell : public View {
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString &reuseIdentifier = {});
    QString reuseIdentifier() const { return _reuseId; }
    virtual void prepareForReuse();
    View *contentView() const { return _content; }
    View *backgroundView() const { return _background; }
    void setBackgroundView(View *v);
    View *selectedBackgroundView() const { return _selectedBackground; }
    void setSelectedBackgroundView(View *v);
    bool isSelected() const { return _selected; }
    // Virtual, so a cell subclass can add its own look. The flag behind isSelected() is private,
    // so an override cannot write it and must leave that to the base class; the same goes for
    // setHighlighted().
    virtual void setSelected(bool on);
    bool isHighlighted() const { return _highlighted; }
    virtual void setHighlighted(bool on);
    void layoutSubviews() override;

private:
    // The identifier has no setter, so after construction only the cell itself and this friend can
    // change it.
    friend class CollectionView;
    void looks();
    QString _reuseId;
    View *_content = nullptr;
    // Both backgrounds can be swapped or destroyed from outside. A QPointer then reads null
    // instead of dangling, so test it before each use.
    QPointer<View> _background;
    QPointer<View> _selectedBackground;
    bool _selected = false;
    bool _highlighted = false;
};

// A section header or footer of a collection.
class CollectionReusableView : public View {
    Q_OBJECT
public:
    explicit CollectionReusableView(const QString &reuseIdentifier = {});
    QString reuseIdentifier() const { return _reuseId; }
    // Does nothing by default; a subclass whose content differs between sections overrides it to
    // clear what the last use left behind.
    virtual void prepareForReuse() { }

private:
    friend class CollectionView;
    QString _reuseId;
};

// Sizes and spacings of a flow of items that fills lines across the scrolling direction.
struct CollectionViewFlowLayout {
    enum class ScrollDirection { Vertical, Horizontal };
    Size itemSize{50, 50};
    // The gap between lines, measured along the scrolling direction, while the next field is the
    // gap between neighbours in one line. Both are lower bounds, not exact distances.
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize{0, 0};
    Size footerReferenceSize{0, 0};
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
};

// Supplies the counts and the views. Only the item count and the cell have no default: without
// further overrides there is one section and no header or footer view.
class CollectionViewDataSource {
public:
    static constexpr const char *kElementKindSectionHeader = "UICollectionElementKindSectionHeader";
    static constexpr const char *kElementKindSectionFooter = "UICollectionElementKindSectionFooter";
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView *) { return 1; }
    virtual int numberOfItemsInSection(CollectionView *, int section) = 0;
    virtual CollectionViewCell *cellForItemAtIndexPath(CollectionView *, const IndexPath &ip) = 0;
    virtual CollectionReusableView *viewForSupplementaryElementOfKind(
        CollectionView *, const QString &kind, const IndexPath &ip)
    {
        Q_UNUSED(kind);
        Q_UNUSED(ip);
        return nullptr;
    }
};

// Selection and the flow layout's per-item and per-section answers; all optional (a negative
// or empty answer leaves the layout's own value).
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldSelectItemAtIndexPath(CollectionView *, const IndexPath &) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView *, const IndexPath &) { }
    virtual void didDeselectItemAtIndexPath(CollectionView *, const IndexPath &) { }
    virtual bool shouldHighlightItemAtIndexPath(CollectionView *, const IndexPath &)
    {
        return true;
    }
    virtual void willDisplayCell(CollectionView *, CollectionViewCell *, const IndexPath &) { }
    virtual void didEndDisplayingCell(CollectionView *, CollectionViewCell *, const IndexPath &) { }
    virtual Size sizeForItemAtIndexPath(CollectionView *, const IndexPath &)
    {
        return Size(-1, -1);
    }
    // Here nullopt stands for "no answer", so any EdgeInsets, all zeros included, counts as a real
    // one.
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView *, int section)
    {
        Q_UNUSED(section);
        return std::nullopt;
    }
    virtual double minimumLineSpacingForSectionAtIndex(CollectionView *, int section)
    {
        Q_UNUSED(section);
        return -1;
    }
    virtual double minimumInteritemSpacingForSectionAtIndex(CollectionView *, int section)
    {
        Q_UNUSED(section);
        return -1;
    }
    // Zero is not negative, so Size(0, 0) is an answer of its own: it can drop the header of one
    // section while the others keep the layout's headerReferenceSize.
    virtual Size referenceSizeForHeaderInSection(CollectionView *, int section)
    {
        Q_UNUSED(section);
        return Size(-1, -1);
    }
    virtual Size referenceSizeForFooterInSection(CollectionView *, int section)
    {
        Q_UNUSED(section);
        return Size(-1, -1);
    }
};

class CollectionView : public ScrollView {
    Q_OBJECT
public:
    explicit CollectionView(const Rect &frame = Rect(),
        const CollectionViewFlowLayout &layout = CollectionViewFlowLayout(),
        View *superview = nullptr);
    ~CollectionView() override;

    // Returns a copy, so editing the result changes nothing until it is handed back through
    // setLayout().
    CollectionViewFlowLayout layout() const { return _layout; }
    void setLayout(const CollectionViewFlowLayout &layout);
    CollectionViewDataSource *dataSource() const { return _dataSource.get(); }
    void setDataSource(CollectionViewDataSource *ds);
    CollectionViewDelegate *delegate() const { return _cvDelegate.get(); }
    void setDelegate(CollectionViewDelegate *d);

    // The factory is a function because C++ cannot create an object from a type chosen at run
    // time; it returns the concrete cell as a base pointer, and the caller of
    // dequeueReusableCell() casts it back.
    void registerCell(const QString &identifier, std::function<CollectionViewCell *()> factory);
    void registerSupplementaryView(const QString &kind, const QString &identifier,
        std::function<CollectionReusableView *()> factory);
    CollectionViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &ip);
    CollectionReusableView *dequeueReusableSupplementaryView(
        const QString &kind, const QString &identifier, const IndexPath &ip);

    void reloadData();
    void reloadSections(const QList<int> &sections);
    void reloadItemsAtIndexPaths(const QList<IndexPath> &ips);
    // Counts the sections already laid out and does not ask the data source, so it is 0 before the
    // first layout and does not follow a changed model until _sections is rebuilt.
    int numberOfSections() const { return int(_sections.size()); }
    int numberOfItemsInSection(int section) const;

    // Where the flow layout puts an item, a header and a footer (content coordinates).
    Rect frameForItemAtIndexPath(const IndexPath &ip) const;
    Rect frameForSupplementaryView(const QString &kind, int section) const;
    IndexPath indexPathForItemAtPoint(const Point &p) const;
    IndexPath indexPathForCell(const CollectionViewCell *cell) const;
    CollectionViewCell *cellForItemAtIndexPath(const IndexPath &ip) const;
    QList<CollectionViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleItems() const;
    CollectionReusableView *supplementaryViewForElementKind(const QString &kind, int section) const;
    enum class ScrollPosition {
        None,
        Top,
        CenteredVertically,
        Bottom,
        Left,
        CenteredHorizontally,
        Right
    };
    void scrollToItemAtIndexPath(const IndexPath &ip, ScrollPosition pos, bool animated);

    bool allowsSelection() const { return _allowsSelection; }
    // Only stores the flag: items already selected stay in _selected when it is turned off.
    void setAllowsSelection(bool on) { _allowsSelection = on; }
    bool allowsMultipleSelection() const { return _allowsMultiple; }
    // Also only stores the flag; going back to single selection does not trim a set that already
    // holds several items.
    void setAllowsMultipleSelection(bool on) { _allowsMultiple = on; }
    QList<IndexPath> indexPathsForSelectedItems() const;
    void selectItemAtIndexPath(const IndexPath &ip, bool animated, ScrollPosition pos);
    void deselectItemAtIndexPath(const IndexPath &ip, bool animated);

    View *backgroundView() const { return _backgroundView; }
    void setBackgroundView(View *v);
    int liveCellCount() const;

    void layoutSubviews() override;
    void touchesBegan(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;

protected:
    void contentOffsetChanged() override;

private:
    // The frames of one section, with items indexed by item number. Since bounds encloses the
    // rest, a section can be ruled out against a rectangle without walking its items.
    struct Section {
        Rect bounds;  // everything of the section
        Rect header;
        Rect footer;
        std::vector<Rect> items;
    };
    void prepareLayout();
    Section layoutSection(int s, double start);
    void tile();
    void recycle(CollectionViewCell *cell, const IndexPath &ip);
    void recycleSupplementary(CollectionReusableView *v);
    bool vertical() const;

    CollectionViewFlowLayout _layout;
    WeakDelegate<CollectionViewDataSource> _dataSource;
    WeakDelegate<CollectionViewDelegate> _cvDelegate;
    QHash<QString, std::function<CollectionViewCell *()>> _cellFactories;
    QHash<QString, std::function<CollectionReusableView *()>> _supplementaryFactories;
    // A list under each key, so several idle cells of one sort can wait at once.
    QHash<QString, QList<CollectionViewCell *>> _cellPool;
    QHash<QString, QList<CollectionReusableView *>> _supplementaryPool;
    std::vector<Section> _sections;
    bool _loaded = false;
    bool _tiling = false;
    // Plain pointers, unlike the QPointer members: an entry does not clear itself, so it must
    // leave the hash before its cell is deleted.
    QHash<IndexPath, CollectionViewCell *> _visible;
    // The key {1, 2}, for example, stands for the footer of section 2.
    QHash<QPair<int, int>, CollectionReusableView *>
        _supplementary;  // (header 0/footer 1, section)
    QSet<IndexPath> _selected;
    // A single path, so at most one item is tracked as highlighted, while _selected can hold many.
    IndexPath _highlighted;
    bool _allowsSelection = true;
    bool _allowsMultiple = false;
    QPointer<View> _backgroundView;
};

}  // namespace ui
