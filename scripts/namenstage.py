#!/usr/bin/env python3
"""Derives the built-in name-day list overview/namenstage/Namenstage.txt.

Run by hand, never from the build:
    scripts/namenstage.py SOURCE/namenstage.txt > overview/namenstage/Namenstage.txt

Input: one line per day, "MMDD=Name, Name, ..." (UTF-8). Output: one line per
name day in calendar order, "dd.mm=Vorname {note}:G" with G "M", "W" or empty,
written in Windows-1252 with CRLF line ends. The corrections below are the
hand-checked part: names dropped or respelled, entries added, notes for
saints of the same name, and the gender of names that the ending rule
gets wrong or cannot tell.
"""
import sys

# Misspelled, garbled or not a first name: respelled (None drops it).
RESPELL = {
    "Grażyna": "Grazyna",   # not in Windows-1252
    "Andey": "Andy",
    "Spidi": None,
    "Akop": None,
    "Karem": None,
    "Yaren": None,
    "Manou": None,
    "Zoticus": None,
    "Francisco-Javier": "Franz Xaver",
}

# Entries the source lacks ("dd.mm", name).
ADD = [
    ("29.06", "Peter"), ("29.06", "Paul"),
    ("25.01", "Paulus"), ("25.01", "Wolfram"),
    ("24.12", "Adam"), ("24.12", "Eva"),
    ("26.12", "Stephan"),
]

# Notes for saints ("dd.mm", name) -> note text (without braces).
NOTES = {
    ("01.01", "Wilhelm"): "v. Dijon",
    ("02.01", "Basilius"): "d. Große, Bischof und Kirchenlehrer",
    ("29.02", "Oswald"): "v. York",
    ("31.12", "Silvester"): "I., Papst",
    ("06.01", "Kaspar"): "Heiliger Dreikönig",
    ("06.01", "Melchior"): "Heiliger Dreikönig",
    ("06.01", "Balthasar"): "Heiliger Dreikönig",
    ("17.01", "Antonius"): "d. Große",
    ("21.01", "Agnes"): "v. Rom",
    ("24.01", "Franz"): "v. Sales",
    ("28.01", "Thomas"): "v. Aquin",
    ("03.02", "Blasius"): "v. Sebaste",
    ("05.02", "Agathe"): "v. Catania",
    ("14.02", "Valentin"): "v. Terni",
    ("17.03", "Gertrud"): "v. Nivelles",
    ("19.03", "Josef"): "v. Nazareth",
    ("23.04", "Georg"): "Märtyrer",
    ("25.04", "Markus"): "Evangelist",
    ("29.04", "Katharina"): "v. Siena",
    ("16.05", "Johannes"): "Nepomuk",
    ("26.05", "Philipp"): "Neri",
    ("05.06", "Bonifatius"): "Apostel der Deutschen",
    ("13.06", "Anton"): "v. Padua",
    ("24.06", "Johannes"): "d. Täufer",
    ("29.06", "Peter"): "Apostel",
    ("29.06", "Paul"): "Apostel",
    ("22.07", "Maria"): "Magdalena",
    ("25.07", "Jakob"): "d. Ältere, Apostel",
    ("26.07", "Anna"): "Mutter Marias",
    ("31.07", "Ignatius"): "v. Loyola",
    ("10.08", "Laurentius"): "v. Rom",
    ("20.08", "Bernhard"): "v. Clairvaux",
    ("28.08", "Augustin"): "v. Hippo",
    ("17.09", "Hildegard"): "v. Bingen",
    ("29.09", "Michael"): "Erzengel",
    ("04.10", "Franz"): "v. Assisi",
    ("15.10", "Theresia"): "v. Avila",
    ("16.10", "Hedwig"): "v. Schlesien",
    ("11.11", "Martin"): "v. Tours",
    ("19.11", "Elisabeth"): "v. Thüringen",
    ("30.11", "Andreas"): "Apostel",
    ("06.12", "Nikolaus"): "v. Myra",
}

MALE = set("""
Aaron Abel Abraham Achim Adalbero Adalbert Adam Ado Adolf Adrian Alban Albert Albin Alexander Alexis Alfons
Alfred Alois Altfrid Alwin Amadeus Ambrosius Andreas André Andy Anselm Ansgar Anton Antonius Armand Armin Arno
Arnold Arnulf Arthur August Augustin Axel Balduin Balthasar Barnabas Bartholomäus Basilius Bastian Beat Benedikt
Benjamin Benno Bernhard Bernold Bernulf Bernward Berthold Bertold Bertram Bertrand Björn Blasius Bodo Bonifatius
Boris Bruno Burkhard Carlo Carsten Charles Christian Christoph Christophorus Claudius Clemens Cord Cornelius Cyrill
Dagobert Daniel David Dennis Detlev Diego Dieter Dietger Diethard Dietmar Dietrich Dimitrios Dirk Dominikus Donald
Donatus Eberhard Eckart Eckehard Edgar Edmund Eduard Edward Edwin Egbert Egon Einhard Ekkehard Elias Elmar Emanuel
Emil Emilian Emmanuel Emmerich Engelbert Engelhard Enno Ephraim Erasmus Erhard Erich Erik Ernst Erwin Eugen
Eusebius Eustachius Ewald Fabian Falko Felix Ferdinand Florian Franz Franziskus Frederick Fridolin Friedrich
Frowein Gabriel Gallus Gebhard Georg Gerald Gerd Gereon Gerhard German Gernot Gero Gerold Gilbert Gisbert Goar
Godehard Gottfried Gotthard Gotthilf Gottlieb Gottschalk Gregor Guido Gunter Gunther Gustav Günter Günther Hanno
Harald Hartmann Hartmut Hartwig Hatto Heiko Heinrich Helmut Henri Herbert Heribert Hermann Herwig Hieronymus
Hildebrand Hildegrim Hippolyt Holger Horst Hubert Hugo Hyazinth Ignatius Ignaz Igor Ingbert Isidor Ivo Jacek Jakob
Jakobus Jan Jannik Jean Jens Jeremia Joachim Jobst Joel Johann Johannes John Jonas Jonathan Josef Joseph Judas
Julian Julius Juri Justin Jörg Jürgen Karl Karsten Kasimir Kaspar Kevin Kilian Klaus Klemens Knud Knut Konrad
Konstantin Korbinian Kornelius Krispin Kunibert Kuno Kurt Lambert Laurentius Leander Leo Leonhard Leopold Lieven
Linus Lorenz Lothar Lucius Ludger Ludwig Luitpold Lukas Lutz Magnus Maik Manfred Manuel Marc Marcel Marian Mario
Marius Marko Markus Markward Marlon Marquard Martin Matthias Matthäus Maurus Maximilian Meinhard Meinolf Meinrad
Melchior Michael Milan Mirko Moritz Moses Nektarios Nico Niels Niklas Nikolaus Noah Norbert Notker Odo Odulf Olaf
Oliver Oskar Oswald Otmar Otto Pankratius Pascal Patrick Paul Paulus Peter Petrus Philipp Pierre Pirmin Pius Placido
Quentin Quintin Quirin Raimund Rainer Raphael Ratbert Reiner Reinhard Reinhold René Reto Richard Robert Rochus
Roger Roland Roman Romuald Ronald Roque Rudolf Rupert Rüdiger Samuel Sebald Sebastian Sergius Servatius Severin
Siegbert Siegfried Sigismund Sigurd Silvester Simon Simpert Sixtus Stanislaus Stefan Steffen Stephan Stylianos Sven
Tassilo Thaddäus Theo Theobald Theodor Thilo Thomas Tillmann Tim Timotheus Tino Tobias Torsten Udo Ulrich Urban Urs
Uwe Valentin Valerius Veit Victor Viktor Vinzenz Vladimir Volker Volkmar Waldemar Walter Warren Wendelin Wenzel
Werner Wilfried Wilhelm Willibald Winfried Wladimir Wladyslaw Wolfgang Wolfhard Wolfram Xaver Xenophon Zacharias
Zeno
""".split())

# Used for either sex (listed under "Alle" only).
NEUTRAL = set("Sascha Luca Kai Robin Jordan Francis Vivian".split())

# Female names the ending rule (-a, -e, -i, -y, -ie...) does not catch.
FEMALE_EXTRA = set("""
Agnes Ines Edith Judith Ruth Esther Doris Iris Gertrud Hiltrud Wiltrud Rotrud Ehrentrud Almut Birgit Margit Karin
Kerstin Kirsten Kristin Kathrin Carmen Marion Sigrid Astrid Ingrid Gudrun Hildegard Irmgard Luitgard Adelheid Hedwig
Mechthild Gerhild Reinhild Kriemhild Diethild Mildred Winifred Dagmar Margot Jasmin Yasmin Miriam Rachel Naomi
Chantal Vivien Audrey Hjørdis Ivonne Yvonne Dolores Mercedes Felicitas Felizitas Richardis Beatrix Annegret Heidi
Lilli Cindy Sandy Jenny Gaby Dagny Kyra Zoe Yvette Ivette Désirée Iskra Grazyna Alicja Jowita Eva Rosamunde
Deborah Edeltraud Elisabeth Hildegund Ingeborg Jennifer Sarah Waltraud
""".split())


def gender(name):
    first = name.split()[0].split("-")[0]
    if first in NEUTRAL:
        return ""
    if first in MALE:
        return "M"
    if first in FEMALE_EXTRA or first[-1] in "ae" or first.endswith(("ie", "ine")):
        return "W"
    raise SystemExit(f"gender of {name!r} unknown: add it to MALE, NEUTRAL or FEMALE_EXTRA")


def main():
    tage = {}
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            mmdd, names = line.split("=", 1)
            tag = mmdd[2:4] + "." + mmdd[0:2]
            for n in names.split(","):
                n = n.strip()
                n = RESPELL.get(n, n)
                if n and n not in tage.setdefault(tag, []):
                    tage[tag].append(n)
    for tag, n in ADD:
        if n not in tage.setdefault(tag, []):
            tage[tag].append(n)
    out = []
    for tag in sorted(tage, key=lambda t: (t[3:5], t[0:2])):
        for n in sorted(tage[tag]):
            note = NOTES.get((tag, n))
            text = n + (" {" + note + "}" if note else "")
            out.append(f"{tag}={text}:{gender(n)}")
    sys.stdout.buffer.write(("\r\n".join(out) + "\r\n").encode("cp1252"))


if __name__ == "__main__":
    main()
