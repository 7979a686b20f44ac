#pragma once
// The app's API in one table: path, scheme, body and answer kind, handler, and who may ask.
#include "api/Handler.h"
#include "api/Rule.h"

#include <QList>

enum class Scheme { Plain, Secured };
enum class Body { Sealed, Open, None };
enum class Answer { Sealed, Plain };

struct Endpoint {
    const char* path;
    Scheme scheme;
    Body body;
    Answer answer;
    api::Handler handler;
    // The session it needs and the user its handler is handed (api/Rule.h).
    api::Rule access;
};

const QList<Endpoint>& endpoints();
// The endpoint whose last path segment is `target`, for the relay.
const Endpoint* endpointByTarget(const QString& target);
