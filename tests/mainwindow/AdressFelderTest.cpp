/*
 * Checks the table that ties address fields to the editor's controls. A loop counts the controls
 * by kind and tests page and selection flag, then fixed numbers and the lookups by number and name
 * are compared.
 */
#include "core/AdressFelder.h"

#include <QSet>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(AdressFelder, OneControlPerNumberAndKind)
{
    // One slot per kind, indexed by the enum value; a further kind needs a larger array or the
    // count writes past its end.
    int anzahl[7] = {};
    QSet<QString> felder;
    for (const TAdressFeld& f : AdressFelder()) {
        ++anzahl[int(f.Art)];
        // Upper case makes names that differ only in case collide, which would leave the set too
        // small.
        felder.insert(QString::fromLatin1(f.Feld).toUpper());
        EXPECT_GE(f.Seite, SeiteKopf);
        EXPECT_LT(f.Seite, AnzahlEditorSeiten);
        EXPECT_FALSE(f.Auswahl && f.Art != TEditArt::DropDown) << f.Feld;
    }
    EXPECT_EQ(felder.size(), AnzahlEDBEdits);
    // The counts add up to 56+20+7+1+6+5 = 95, in line with number 96 finding nothing below.
    EXPECT_EQ(anzahl[int(TEditArt::DropDown)] + anzahl[int(TEditArt::Simple)], 56);
    EXPECT_EQ(anzahl[int(TEditArt::Simple)], 2);
    EXPECT_EQ(anzahl[int(TEditArt::Edit)], 20);
    EXPECT_EQ(anzahl[int(TEditArt::ReadOnlyEdit)], 7);
    EXPECT_EQ(anzahl[int(TEditArt::Memo)], 1);
    EXPECT_EQ(anzahl[int(TEditArt::CheckBox)], 6);
    EXPECT_EQ(anzahl[int(TEditArt::Label)], 5);

    // Numbers that other units use by name.
    const struct {
        int nr;
        const char* feld;
    } fest[] = {{1, "Anrede"}, {9, "Geburtstag"}, {11, "Namenstag"}, {12, "PTel"},       {13, "PFax"},
                {14, "Mobil"},  {15, "Email"},     {16, "Bemerk"},    {34, "Tel2"},       {35, "Email2"},
                {44, "PFax2"},  {45, "Mobil2"},    {59, "Bildpfad"},  {72, "Briefanrede"}, {90, "T_Kontakt1"},
                {91, "T_Kontakt2"}};
    for (const auto& f : fest)
        EXPECT_STREQ(AdressFeldByNr(f.nr)->Feld, f.feld);
    EXPECT_EQ(AdressFeldByNr(43)->Art, TEditArt::CheckBox);
    // The lookup by name ignores case.
    EXPECT_EQ(AdressFeldByName(QStringLiteral("nachname"))->Nr, 2);
    EXPECT_EQ(AdressFeldByNr(0), nullptr);
    EXPECT_EQ(AdressFeldByNr(96), nullptr);
    EXPECT_EQ(AuswahlButtonCaptionFeld(QStringLiteral("T_Kontakt2")), QStringLiteral("PTel"));
    EXPECT_EQ(AuswahlButtonCaptionFeld(QStringLiteral("Kategorie")), QStringLiteral("Kategorie"));
}
