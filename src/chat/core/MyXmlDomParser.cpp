/*
 * Builds the tree in one pass over the reader's tokens. The cursor marks the element now open, and
 * text collects in a cache until the next start or end tag flushes it to that element. The cursor
 * is weak, since the root owns the tree through its children. An error met while reading drops the
 * root, so a failed parse leaves no partial tree behind.
 */
#include "chat/core/MyXmlDomParser.h"

#include <QStringList>
#include <QXmlStreamReader>

bool MyXmlDomParser::parserStr(const QString &text)
{
    return parserData(text.toUtf8());
}

void MyXmlDomParser::flushText()
{
    const MyNodePtr cursor = _cursorNode.lock();
    // Text outside the root finds no cursor and is dropped.
    if (cursor && !_cacheStr.isEmpty())
        cursor->appValue(_cacheStr);
    _cacheStr.clear();
}

bool MyXmlDomParser::parserData(const QByteArray &data)
{
    if (_rootNode || data.isEmpty() || data.size() > kMaxDocumentBytes)
        return false;
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    reader.setEntityExpansionLimit(0);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // Declarations and entities are not part of a notice.
            _rootNode.reset();
            return false;
        case QXmlStreamReader::StartElement: {
            QMap<QString, QString> attributes;
            const QXmlStreamAttributes attrs = reader.attributes();
            for (const QXmlStreamAttribute &a : attrs)
                attributes.insert(a.qualifiedName().toString(), a.value().toString());
            auto node = std::make_shared<MyNode>(reader.qualifiedName().toString(), attributes);
            if (!_rootNode)
                _rootNode = node;
            // Flushed before the cursor moves, so text in front of a child goes to the parent and
            // lands ahead of that child.
            flushText();
            if (const MyNodePtr parent = _cursorNode.lock()) {
                node->setSuperNode(parent);
                parent->appNode(node);
            }
            _cursorNode = node;
            break;
        }
        case QXmlStreamReader::Characters:
            if (!reader.isCDATA())
                _cacheStr += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            flushText();
            const MyNodePtr cursor = _cursorNode.lock();
            _cursorNode = cursor ? cursor->superNode() : nullptr;
            break;
        }
        default:
            break;
        }
    }
    // Errors may show up only after part of the tree is built, as with a missing end tag.
    if (reader.hasError()) {
        _rootNode.reset();
        return false;
    }
    return _rootNode != nullptr;
}

MyNodePtr MyXmlDomParser::getNodeByPath(const QString &path) const
{
    if (path.isEmpty() || !_rootNode)
        return nullptr;
    const QStringList steps = path.split(QLatin1Char('.'));
    if (steps.first() != _rootNode->nodeName())
        return nullptr;
    MyNodePtr node = _rootNode;
    // The root matched step 0, so the walk starts at 1; an empty step, as in "a..b", finds no
    // child and ends it.
    for (qsizetype i = 1; i < steps.size() && node; ++i)
        node = node->getSonNodeByNodeName(steps.at(i));
    return node;
}

QString MyXmlDomParser::getNodeValueByPath(const QString &path) const
{
    const MyNodePtr node = getNodeByPath(path);
    return node ? node->getNodeValue() : QString();
}
