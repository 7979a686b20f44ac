#pragma once
// What the server adds to each endpoint of the protocol table (EndpointTable.h): its handler
// and who may ask (api/Rule.h). Path, scheme, body and answer kind come from the protocol's row.
#include "EndpointTable.h"
#include "api/Handler.h"
#include "api/Rule.h"

#include <QList>

struct ServedEndpoint {
    ServedEndpoint(Endpoint e, api::Handler h, api::Rule a = Access::user());

    Endpoint endpoint;
    api::Handler handler;
    // The session it needs and the user its handler is handed (api/Rule.h).
    api::Rule access;
    // From the protocol's row, copied for the routes and the dispatch.
    const char* path;
    Scheme scheme;
    BodyKind body;
    AnswerKind answer;
    const char* formName;
};

const QList<ServedEndpoint>& endpoints();
// The endpoint whose last path segment is `target`, for the relay.
const ServedEndpoint* endpointByTarget(const QString& target);
