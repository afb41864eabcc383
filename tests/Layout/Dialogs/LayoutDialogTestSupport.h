// What the layout value dialogs' tests share: a small site whose layout has elements inside
// and outside data containers, message boxes answered and recorded, and clicks on list rows.
#pragma once

#include <QAbstractItemView>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

// "plain" stands in a page without source, "inlist" in a list, "inbad" in a list whose source
// is no XPath, "insplit" in a page split over the news items; "split" is that page.
inline const std::string kLayoutDialogSite =
    std::string("<kx:website xmlns:kx=\"") + kProgramNamespaceUri +
    "\"><kx:content id='content'>"
    "<news id='n1'>N1<title>First</title></news><news id='n2'>N2<title>Second</title></news>"
    "</kx:content><kx:layout id='layout'>"
    "<kx:page id='index' output='index.htm'><kx:body>"
    "<img id='logo-img' src='res://logo'/><kx:text id='plain'/>"
    "<kx:list id='list' src='=//news'><kx:text id='inlist'/></kx:list>"
    "<kx:list id='badlist' src='=//news['><kx:text id='inbad'/></kx:list>"
    "</kx:body></kx:page>"
    "<kx:page id='split' src='=//news'><kx:body><kx:text id='insplit'/></kx:body></kx:page>"
    "<kx:page id='about' output='about.htm'><kx:body><kx:text id='t3'/></kx:body></kx:page>"
    "</kx:layout></kx:website>";

class LayoutDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CXmlNode document;
        ASSERT_EQ(XmlCreateDocument(document), 1);
        ASSERT_TRUE(document.LoadXml(kLayoutDialogSite)) << document.GetParseError().reason;
        m_site = CVeskElementPtr(new CVeskElement(document.GetDocumentElement()));
        SetMessageBoxHook([this](const std::string& text, unsigned type, unsigned) {
            messages.push_back(text);
            types.push_back(type);
            if (answers.empty())
                return IDOK;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    void TearDown() override { SetMessageBoxHook({}); }

    CVeskElementPtr Find(const std::string& id)
    {
        CVeskElementPtr element = m_site->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element;
    }

    CVeskElementPtr m_site;
    std::vector<std::string> messages;
    std::vector<unsigned> types;
    std::deque<int> answers;
};

// A user's click on the row of a list or tree view.
inline void ClickRow(QAbstractItemView* view, int row)
{
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// A click on a radio button or check box: on its indicator, since a button stretched over the
// dialog's width takes clicks only on its indicator and text.
inline void ClickIndicator(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

inline void DoubleClickRow(QAbstractItemView* view, int row)
{
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}
