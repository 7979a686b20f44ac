#pragma once
// Sign-in with the school's account: the settings the server starts with.
#include <QString>

struct OidcOptions {
    QString issuer;             // e.g. https://accounts.google.com; empty: no sign-in with the school's account
    QString clientId;           // as the provider registered the server
    QString clientSecret;       // read from the file the settings name, never from the command line
    QString caFile;             // the CAs the provider's certificate must chain to; empty: the system's
    bool staffPasswords = true; // staff may still sign in to the web pages with a password
    bool enabled() const { return !issuer.isEmpty(); }
};
