#pragma once
// What the server adds to each endpoint of the protocol table (EndpointTable.h): its handler
// and the session it needs. Path, scheme, body and answer kind come from the protocol's row.
#include "EndpointTable.h"
#include "http/Access.h"
#include "api/Protocol.h"

#include <QList>

struct ServedEndpoint {
    ServedEndpoint(Endpoint e, Handler h, Access a = Access::user());

    Endpoint endpoint;
    Handler handler;
    // Unless a line says otherwise: the signed-in user must be the request's user_id.
    Access access;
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
