#pragma once

#include <QString>

// Pieces of the dataset filter expressions that the list windows build
// from typed values.

// A filter literal: the text between single quotes, quotes inside doubled.
QString FilterLiteral(const QString& text);
