// The syntax check of kx:database before a refresh.
#include <string>

#include <gtest/gtest.h>

#include "DbImport/DatabaseImportPriv.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

// One kx:database element as XML text and the answer expected for it, 1 for well formed and 0 for
// not.
struct SyntaxCase {
    const char* name;
    const char* xml;
    int wellFormed;
};

class DatabaseSyntaxTest : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(DatabaseSyntaxTest, ChecksTheDatabaseElement)
{
    // The prefix kx is resolved by the declarations passed in, so the cases need no xmlns of their
    // own.
    CVeskElementPtr element(
        new CVeskElement(XmlParseElement(kProgramNamespaceDeclarations, GetParam().xml)));
    EXPECT_EQ(DatabaseImport::IsDatabaseElement(element), GetParam().wellFormed);
}

// The accepted form is one result template and one result as the only child elements, in either
// order and in any letter case. Text between them is ignored, as " x " shows. The check also looks
// below the children: a kx:result two levels down in the template, or a kx:database inside it,
// makes the answer 0 even though the direct children are right.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseSyntaxTest,
    ::testing::Values(
        SyntaxCase{"TemplateFirst",
                   "<kx:database><kx:result-template><p/></kx:result-template><kx:result/></kx:database>", 1},
        SyntaxCase{"ResultFirst", "<kx:database><kx:result/><kx:result-template/></kx:database>", 1},
        SyntaxCase{"OtherLetterCase",
                   "<kx:DataBase><kx:RESULT/><kx:Result-Template/></kx:DataBase>", 1},
        SyntaxCase{"TextAroundDoesNotCount",
                   "<kx:database> <kx:result/> x <kx:result-template/></kx:database>", 1},
        SyntaxCase{"ThirdChild",
                   "<kx:database><kx:result-template/><kx:result/><p/></kx:database>", 0},
        SyntaxCase{"TwoResults", "<kx:database><kx:result/><kx:result/></kx:database>", 0},
        SyntaxCase{"ResultDeepInTemplate",
                   "<kx:database><kx:result-template><a><b><kx:result/></b></a></kx:result-template>"
                   "<kx:result/></kx:database>",
                   0},
        SyntaxCase{"DatabaseInTemplate",
                   "<kx:database><kx:result-template><kx:database/></kx:result-template>"
                   "<kx:result/></kx:database>",
                   0},
        SyntaxCase{"OtherName", "<kx:data><kx:result-template/><kx:result/></kx:data>", 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
