/*
 * Checks the appointment options dialog against the globals behind it: the dialog takes its values
 * from them when it is built, and changed controls reach TerminOptionen and SortierungTermin only
 * through OK. The fixture resets these globals before each test.
 */
#include "appointments/TerminOptionForm.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "core/Globals.h"
#include "core/ModulGlobals.h"
#include "tests/support/TestSupport.h"

namespace {

class TerminOptionFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        TerminOptionen = TTerminOptionen();
        SortierungTermin = TSortierungTermin();
    }
    TestRoots m_roots;
};

TEST_F(TerminOptionFormTest, OkStoresAndCancelKeeps)
{
    // Both globals are set back in each pass, so the OK pass starts from 60 and 0 whatever the
    // cancelled one did.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Abbrechen");
        TerminOptionen.AlarmInt = 60;
        SortierungTermin.StartSortierung = 0;
        TTerminOptionF dialog;
        auto* zeit = dialog.findChild<QSpinBox*>(QStringLiteral("SPErinnerungszeit"));
        ASSERT_TRUE(zeit);
        EXPECT_EQ(zeit->value(), 60);
        zeit->setValue(15);
        dialog.findChild<QRadioButton*>(QStringLiteral("RGSortierung1"))->setChecked(true);
        dialog.findChild<QPushButton*>(ok ? "BBOk" : "BBCancel")->click();
        EXPECT_EQ(TerminOptionen.AlarmInt, ok ? 15 : 60);
        EXPECT_EQ(SortierungTermin.StartSortierung, ok ? 1 : 0);
    }
}

TEST_F(TerminOptionFormTest, LeadTimeStaysBetweenOneAnd999)
{
    TTerminOptionF dialog;
    auto* zeit = dialog.findChild<QSpinBox*>(QStringLiteral("SPErinnerungszeit"));
    // The spin box clamps instead of refusing: 0 becomes 1, and 1000 becomes 999.
    zeit->setValue(0);
    EXPECT_EQ(zeit->value(), 1);
    zeit->setValue(1000);
    EXPECT_EQ(zeit->value(), 999);
}

} // namespace
