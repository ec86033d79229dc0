#include "selfupdate/transport/HttpTransport.h"

namespace selfupdate {

OpenResult HttpTransport::open(const OpenRequest& request, const CallLimits& limits) {
    CurlRequest curl;
    curl.url = request.address.toUtf8();
    curl.headers = request.headers;
    curl.post = request.post;
    curl.postBody = request.body;
    connection_.start(curl, limits);
    OpenResult result;
    result.status = connection_.httpStatus();
    result.size = connection_.contentLength();
    // An answer whose body was merely cut short is open (reading it fails); anything else that
    // ended in an error before the body (no answer, a refused redirect, bad headers) is not.
    const TransportError& error = connection_.error();
    if (error.failed() && !connection_.bodyStarted() &&
        (result.status == 0 || error.code != transport_code::kPartialFile))
        result.error = error;
    return result;
}

ReadResult HttpTransport::read(ByteSink& sink, std::int64_t maxBytes, const CallLimits& limits) {
    connection_.finish(&sink, maxBytes, limits);
    return ReadResult{connection_.error(), connection_.bodyBytes()};
}

void HttpTransport::close() {
    connection_.abandon();
}

} // namespace selfupdate
