// Pure text helpers for transfer addresses: file and domain names, proxy user information
// and the basic-authentication header value.
#pragma once

#include <QString>

namespace selfupdate {

// The last path segment of an address, without query: ".../upd/TestWU.INF?x=1" -> "TestWU.INF".
QString FileNameOfUrl(const QString& url);

// The host part of an address: everything after "://" up to the first "/" or "\".
QString DomainOfUrl(const QString& url);

// "http://" addresses get "user:password@" after the scheme when user is not empty, both
// percent-encoded.
QString ProxyUrl(const QString& url, const QString& user, const QString& password);

// Whether the engine fetches from this address: http, https, ftp and sftp addresses and local
// paths (no scheme); any other scheme is refused.
bool AddressSchemeAccepted(const QString& address);

// Base64 of user + ":" + password, taking the low byte of each character.
QByteArray BasicCredentials(const QString& user, const QString& password);

} // namespace selfupdate
