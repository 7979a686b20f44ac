#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lan {

// The address list of the local host's own name, as the server picks its listening address.
class LocalAddressProvider {
  public:
    virtual ~LocalAddressProvider() = default;
    virtual std::vector<std::string> addresses() const = 0;
};

// Looks the host's name up through the system resolver (IPv4 only).
class HostNameAddressProvider final : public LocalAddressProvider {
  public:
    std::vector<std::string> addresses() const override;
};

// A fixed list, for tests and for owners that know their address.
class FixedAddressProvider final : public LocalAddressProvider {
  public:
    explicit FixedAddressProvider(std::vector<std::string> list) : list_(std::move(list)) {}
    std::vector<std::string> addresses() const override { return list_; }

  private:
    std::vector<std::string> list_;
};

} // namespace lan
