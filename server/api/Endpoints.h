#pragma once
// The app's API in one table: path, scheme, body and answer kind, handler, the session it needs.
#include "http/Access.h"
#include "api/Protocol.h"

#include <QList>

enum class Scheme { Plain, Secured };
enum class Body { Sealed, Open, None };
enum class Answer { Sealed, Plain };

struct Endpoint {
    const char* path;
    Scheme scheme;
    Body body;
    Answer answer;
    Handler handler;
    // Unless a line says otherwise: the signed-in user must be the request's user_id.
    Access access = Access::user();
};

const QList<Endpoint>& endpoints();
// The endpoint whose last path segment is `target`, for the relay.
const Endpoint* endpointByTarget(const QString& target);
