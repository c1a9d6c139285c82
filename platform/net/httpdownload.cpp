/*
 * Provides the real download by forwarding to a transfer from the network module, created on the
 * first start() and reused afterwards. The transfer's progress, completion and error events are
 * re-emitted as this object's signals.
 */
#include "platform/net/httpdownload.h"

#include "platform/net/netmodule.h"

namespace net {

namespace httpdownload_cpp {

// The program's side of a download: the transfer itself is the network module's, made at the
// first start().
class ModuleHttpDownload final : public HttpDownload, private HttpTransferEvents {
 public:
  using HttpDownload::HttpDownload;

  bool start(const QUrl& url, const QString& targetFile) override {
    if (!transfer_) {
      const NetworkServer* network = networkServer();
      // With no network module loaded, the download cannot start and reports nothing.
      if (!network) return false;
      transfer_.reset(network->http->NewTransfer(*this));
    }
    // The size limit is read at every start, so a limit set between downloads applies to the next
    // one.
    return transfer_->Start(url, targetFile, sizeLimit());
  }
  void abort() override {
    if (transfer_) transfer_->Abort();
  }
  bool running() const override { return transfer_ && transfer_->Running(); }

 private:
  void TransferProgress(qint64 bytesRead) override { emit progress(bytesRead); }
  void TransferDone(qint64 bytes) override { emit done(bytes); }
  void TransferError(const QString& reason) override { emit error(reason); }

  std::unique_ptr<HttpTransfer> transfer_;
};

}  // namespace httpdownload_cpp

std::unique_ptr<HttpDownload> createHttpDownload(QObject* parent) {
  return std::make_unique<httpdownload_cpp::ModuleHttpDownload>(parent);
}

}  // namespace net
