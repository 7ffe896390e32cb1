// One element of a notice's markup tree: its name, attributes and, in document order, its own
// text runs and child elements.
#pragma once

#include <QMap>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

class MyNode;
using MyNodePtr = std::shared_ptr<MyNode>;

class MyNode final {
public:
    using Item = std::variant<QString, MyNodePtr>;

    MyNode(const QString &name, const QMap<QString, QString> &attributes);

    const QString &nodeName() const { return _nodeName; }
    const QMap<QString, QString> &nodeAttributes() const { return _nodeAttributes; }
    // The parent element; none for the root. Held weakly: the parent owns its children.
    MyNodePtr superNode() const { return _superNode.lock(); }
    void setSuperNode(const MyNodePtr &node) { _superNode = node; }

    void appNode(const MyNodePtr &node);
    void appValue(const QString &text);
    // The first child element of that name; none for an empty name or when there is none.
    MyNodePtr getSonNodeByNodeName(const QString &name) const;
    // The node's own text runs joined in order, child elements skipped.
    QString getNodeValue() const;
    const std::vector<Item> &getSonArray() const { return _storage; }

private:
    QString _nodeName;
    QMap<QString, QString> _nodeAttributes;
    std::weak_ptr<MyNode> _superNode;
    std::vector<Item> _storage;
};
