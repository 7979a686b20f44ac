#pragma once
// Where the app sends each endpoint of the protocol table: routines name an endpoint, never a URL.

#include "EndpointTable.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Whether a routine shows the loading overlay unless it says otherwise: the app's own column.
// The product types default to the shop's use; the gift screen turns it off.
bool endpointOverlay(Endpoint e);

// The address under the deployment's base for the endpoint's scheme.
QUrl endpointUrl(Endpoint e);

using QueryItems = QList<QPair<QString, QString>>;

// A page or picture under the web base; `path` starts with "/" and is taken as written.
QUrl webUrl(const QString& path);
// A page under the web base with its query values percent-encoded, "+" and "&" included.
QUrl webPageUrl(const QString& path, const QueryItems& query);
