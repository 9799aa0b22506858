// The standard CGI/1.1 request variables (RFC 3875, section 4.1). Only
// CONTENT_LENGTH and QUERY_STRING are read by name; the environment listing
// shows them all.
#pragma once

namespace cgi {

// Each constant is a variable name exactly as the server puts it in the environment; inline
// constexpr arrays give every including file the same definition.
inline constexpr const char kAuthType[] = "AUTH_TYPE";
// Main treats an unset or empty value as no length, leaving its ContentLength at 0.
inline constexpr const char kContentLength[] = "CONTENT_LENGTH";
inline constexpr const char kContentType[] = "CONTENT_TYPE";
inline constexpr const char kGatewayInterface[] = "GATEWAY_INTERFACE";
inline constexpr const char kHttpAccept[] = "HTTP_ACCEPT";
inline constexpr const char kHttpReferer[] = "HTTP_REFERER";
inline constexpr const char kHttpUserAgent[] = "HTTP_USER_AGENT";
inline constexpr const char kPathInfo[] = "PATH_INFO";
inline constexpr const char kPathTranslated[] = "PATH_TRANSLATED";
// Main passes this value to quenmark::GetCGIArgs, which fills the argument list shown one line per
// entry.
inline constexpr const char kQueryString[] = "QUERY_STRING";
inline constexpr const char kRemoteAddr[] = "REMOTE_ADDR";
inline constexpr const char kRemoteHost[] = "REMOTE_HOST";
inline constexpr const char kRemoteUser[] = "REMOTE_USER";
inline constexpr const char kRequestMethod[] = "REQUEST_METHOD";
inline constexpr const char kScriptName[] = "SCRIPT_NAME";
inline constexpr const char kServerName[] = "SERVER_NAME";
inline constexpr const char kServerPort[] = "SERVER_PORT";
inline constexpr const char kServerProtocol[] = "SERVER_PROTOCOL";
inline constexpr const char kServerSoftware[] = "SERVER_SOFTWARE";

}  // namespace cgi
