#pragma once
// Reads a hex fixture from tests/fixtures: '#' lines are notes, the rest is hex digits with
// any spacing. An unreadable file or a stray character gives an empty array.
#include <QByteArray>
#include <QString>

QByteArray ReadHexFixture(const QString& name);
