// Owners of libcurl's handles: each is freed by its own cleanup call whatever path leaves the
// scope that holds it.
#pragma once

#include <curl/curl.h>

#include <memory>

namespace selfupdate {

struct CurlEasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlMultiCleanup {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct CurlListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiCleanup>;
using CurlList = std::unique_ptr<curl_slist, CurlListCleanup>;

// Keeps an easy handle attached to a multi handle for one request.
class CurlAttachment {
public:
    CurlAttachment() = default;
    CurlAttachment(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {
        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK)
            multi_ = nullptr;
    }
    ~CurlAttachment() { detach(); }
    CurlAttachment(const CurlAttachment&) = delete;
    CurlAttachment& operator=(const CurlAttachment&) = delete;
    CurlAttachment& operator=(CurlAttachment&& other) noexcept {
        detach();
        multi_ = other.multi_;
        easy_ = other.easy_;
        other.multi_ = nullptr;
        return *this;
    }

    bool attached() const { return multi_ != nullptr; }
    void detach() {
        if (multi_)
            curl_multi_remove_handle(multi_, easy_);
        multi_ = nullptr;
    }

private:
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
};

} // namespace selfupdate
