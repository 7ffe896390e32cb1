/*
 * Stores text runs and child elements in one list, so their order in the markup is kept and each
 * reader picks out the kind it needs.
 */
#include "chat/core/MyNode.h"

MyNode::MyNode(const QString &name, const QMap<QString, QString> &attributes)
    : _nodeName(name), _nodeAttributes(attributes)
{ }

void MyNode::appNode(const MyNodePtr &node)
{
    // Null children are dropped because readers dereference the stored pointers unchecked. The
    // parent link is not set here; the caller does that with setSuperNode.
    if (node)
        _storage.emplace_back(node);
}

void MyNode::appValue(const QString &text)
{
    _storage.emplace_back(text);
}

MyNodePtr MyNode::getSonNodeByNodeName(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const Item &item : _storage) {
        if (const auto *node = std::get_if<MyNodePtr>(&item); node && (*node)->nodeName() == name)
            return *node;
    }
    return nullptr;
}

QString MyNode::getNodeValue() const
{
    QString value = QStringLiteral("");
    for (const Item &item : _storage) {
        if (const auto *text = std::get_if<QString>(&item))
            value += *text;
    }
    return value;
}
