// RAII for libmspack: a decompressor, and a file it has opened (which it must close itself).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <mspack.h>

namespace selfupdate::apply {

template <typename Decompressor, void (*Destroy)(Decompressor*)>
struct MspackDestroy {
    void operator()(Decompressor* d) const { Destroy(d); }
};

using CabDecompressor =
    std::unique_ptr<mscab_decompressor,
                    MspackDestroy<mscab_decompressor, mspack_destroy_cab_decompressor>>;
using SzddDecompressor =
    std::unique_ptr<msszdd_decompressor,
                    MspackDestroy<msszdd_decompressor, mspack_destroy_szdd_decompressor>>;

// The result of decompressor->open(path), closed by the same decompressor. The library keeps
// the name it was given, so the name lives as long as the handle.
template <typename Decompressor, typename Handle>
class MspackOpenFile {
public:
    MspackOpenFile(Decompressor* d, const QString& path)
        : d_(d), name_(QFile::encodeName(path)), handle_(d->open(d, name_.constData())) {}
    ~MspackOpenFile() {
        if (handle_ != nullptr)
            d_->close(d_, handle_);
    }
    MspackOpenFile(const MspackOpenFile&) = delete;
    MspackOpenFile& operator=(const MspackOpenFile&) = delete;
    Handle* get() const { return handle_; }

private:
    Decompressor* d_;
    QByteArray name_;
    Handle* handle_;
};

using OpenCabinet = MspackOpenFile<mscab_decompressor, mscabd_cabinet>;
using OpenLzFile = MspackOpenFile<msszdd_decompressor, msszddd_header>;

} // namespace selfupdate::apply
