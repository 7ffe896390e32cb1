/*
 * Checks the small XML tree that MyXmlDomParser builds from notice markup, and the plain text that
 * IMMessageChatDisplay draws from such markup. A node's sons are text runs and elements in
 * document order, and dotted paths lead from the root down to an element. Markup that is
 * malformed, too large or declares entities gives a null text.
 */
#include "chat/core/IMMessageChatDisplay.h"
#include "chat/core/MyXmlDomParser.h"

#include <gtest/gtest.h>

TEST(NoticeMarkup, TreeOfRunsAndElements)
{
    MyXmlDomParser parser;
    ASSERT_TRUE(parser.parserStr(
        "<notice id=\"1\">你已加入<a href=\"app://group?id=7\">数学班<b>x</b></a>，欢迎</notice>"));
    const MyNodePtr root = parser.getRootNode();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->nodeName(), "notice");
    EXPECT_EQ(root->nodeAttributes().value("id"), "1");
    EXPECT_FALSE(root->superNode());
    // Three sons: the text before the link, the link itself and the text after it.
    ASSERT_EQ(root->getSonArray().size(), 3u);
    EXPECT_EQ(std::get<QString>(root->getSonArray()[0]), "你已加入");

    const MyNodePtr link = root->getSonNodeByNodeName("a");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->superNode(), root);
    EXPECT_EQ(link->nodeAttributes().value("href"), "app://group?id=7");
    EXPECT_EQ(link->getNodeValue(), "数学班");  // the nested <b> is skipped
    EXPECT_FALSE(root->getSonNodeByNodeName(""));
    // Only direct sons are searched; b lies inside a and is reached by the path notice.a.b below.
    EXPECT_FALSE(root->getSonNodeByNodeName("b"));

    EXPECT_EQ(parser.getNodeByPath("notice.a"), link);
    EXPECT_EQ(parser.getNodeByPath("notice.a.b")->getNodeValue(), "x");
    EXPECT_EQ(parser.getNodeValueByPath("notice.a"), "数学班");
    EXPECT_FALSE(parser.getNodeByPath("a"));  // the first step must be the root's name
    EXPECT_FALSE(parser.getNodeByPath(""));
    EXPECT_FALSE(parser.getNodeByPath("notice.c"));
    EXPECT_TRUE(parser.getNodeValueByPath("notice.c").isNull());
    EXPECT_EQ(MyNode("e", {}).getNodeValue(), "");
}

TEST(NoticeMarkup, PlainTextOfANotice)
{
    struct Case {
        const char *markup;
        const char *text;  // nullptr: not accepted
    };
    // Text is taken from the root and from elements directly inside it, whatever their name, so a,
    // b, c and d are joined. The deeper i element and the CDATA section are left out.
    const Case cases[] = {
        {"<n>你好<a href=\"http://x\">点击</a>查看</n>", "你好点击查看"},
        {"<n>a<a>b<i>deep</i></a>c<span>d</span></n>", "abcd"},
        {"<n>x<![CDATA[hidden]]>y</n>", "xy"},
        {"<n>&lt;b&gt; &amp;</n>", "<b> &"},
        {"<n>unclosed<a></n>", nullptr},
        {"plain words", nullptr},
        {"", nullptr},
        {"<!DOCTYPE n [<!ENTITY e \"boom\">]><n>&e;</n>", nullptr},
        {"<n>&undeclared;</n>", nullptr},
    };
    for (const Case &c : cases) {
        const QString text = IMMessageChatDisplay::noticeMarkupText(QString::fromUtf8(c.markup));
        if (c.text)
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.markup;
        else
            EXPECT_TRUE(text.isNull()) << c.markup;
    }
    // Oversized documents are refused before reading.
    const QString big = "<n>" + QString(MyXmlDomParser::kMaxDocumentBytes, 'x') + "</n>";
    // The x characters alone reach the limit, and the two tags add 7 bytes beyond it.
    EXPECT_TRUE(IMMessageChatDisplay::noticeMarkupText(big).isNull());
    // One document per parser.
    MyXmlDomParser parser;
    EXPECT_TRUE(parser.parserStr("<n/>"));
    // The second document is well formed, so it is refused only because this parser has already
    // read one.
    EXPECT_FALSE(parser.parserStr("<m/>"));
}
