// Reads a notice's markup into a tree of MyNode, SAX-style: text runs and elements in document
// order, CDATA ignored. Document type declarations, entity expansion and oversized documents
// are refused, so a received notice cannot make the reader fetch or expand anything.
#pragma once

#include "chat/core/MyNode.h"

#include <QByteArray>
#include <QString>

class MyXmlDomParser final {
public:
    // Larger documents are refused (a notice is a line or two of text).
    static constexpr qsizetype kMaxDocumentBytes = 64 * 1024;

    // True when the text's UTF-8 bytes are one well-formed document; the tree is then under
    // getRootNode. One document per parser.
    bool parserStr(const QString &text);
    bool parserData(const QByteArray &data);

    MyNodePtr getRootNode() const { return _rootNode; }
    // Element names joined by ".": the first must be the root's name, each further one picks
    // the first child of that name. None when the path is empty or a step fails.
    MyNodePtr getNodeByPath(const QString &path) const;
    // getNodeValue of that node; null when there is none.
    QString getNodeValueByPath(const QString &path) const;

private:
    void flushText();

    MyNodePtr _rootNode;
    std::weak_ptr<MyNode> _cursorNode;
    QString _cacheStr;
};
