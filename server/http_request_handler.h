#pragma once
// What the HTTP front answers for one complete request, apart from connections and sockets: the routes
// (POST /v1/<operation> and /v1/functions/<name>, GET /v1/noop, GET /healthz), the session ticket from
// "Authorization: Bearer <ticket>" (the scheme in any case), the JSON body (an empty one is no
// arguments), and every answer in the protocol's envelope with the HTTP status of its code.
#include <cstddef>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "contract/protocol.h"

namespace Zorbel::Server {

class Backend;

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;
using HttpRequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// The HTTP status that goes with an error code.
int HttpStatusFor(Contract::ErrorCode code);

// An answer in the envelope, with the status of its code and the request's keep-alive wish.
HttpResponse EnvelopeResponse(const Contract::Response& answer, unsigned version, bool keepAlive);

// Limits a fresh parser to the front's header and body sizes; a body above `maxBodyBytes` fails the
// parse with boost::beast::http::error::body_limit whatever its transfer encoding.
void LimitParser(HttpRequestParser& parser, std::size_t maxBodyBytes);

class HttpRequestHandler {
 public:
  explicit HttpRequestHandler(Backend& backend) : _backend(backend) {}

  // Whether answering `request` runs a backend operation (and so belongs on a worker thread).
  static bool NeedsBackend(const HttpRequest& request);
  // Never throws: a fault answers INTERNAL_ERROR.
  HttpResponse Handle(const HttpRequest& request);

 private:
  HttpResponse Route(const HttpRequest& request);
  HttpResponse Health(const HttpRequest& request);

  Backend& _backend;
};

}  // namespace Zorbel::Server
