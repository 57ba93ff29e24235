/*
 * Sends SDK operations over the transport and turns their answers into the game's types. The
 * public methods each pair a contract call with a decoder and hand both to Call, which adds the
 * session's ticket and sorts the answer into success or error. Decoding and delivery are two
 * steps: the decoder reads the JSON and returns a closure, and only that closure runs the game's
 * callback. The ticket sits in a shared Session that pending answers hold weakly, so log-in has to
 * succeed before other calls carry a ticket.
 */
#include "online/sdk/backend_client.h"

#include <stdexcept>

#include <fmt/format.h>

namespace Zorbel::Platform {
namespace {

// A record map {"key": "value"} of a data answer; values that are not text keep their JSON text.
DataResult DecodeData(const nlohmann::json& value) {
  DataResult result;
  // Without an object under "data" the result's Data stays unset, which callers can tell from an
  // empty map, the outcome of "data": {}. Neither case is an error.
  if (!value.is_object()) return result;
  const auto data = value.find("data");
  if (data == value.end() || !data->is_object()) return result;
  std::map<std::string, std::string> records;
  for (const auto& [key, stored] : data->items()) {
    // For {"level": 7, "name": "Ann"} the records are level -> 7 and name -> Ann, both as text
    // without added quotes; a stored null becomes the text null.
    records.emplace(key, stored.is_string() ? stored.get<std::string>() : stored.dump());
  }
  result.Data = std::move(records);
  return result;
}

// Finds the list in an inventory or catalogue answer. A missing or null "items" counts as an empty
// list, while any other non-array throws and so ends as an error answer. The reference points into
// `value` or at the static empty array, so it must not outlive `value`.
const nlohmann::json& ItemsOf(const nlohmann::json& value) {
  static const nlohmann::json empty = nlohmann::json::array();
  if (!value.is_object()) throw std::runtime_error("the answer is not an object");
  const auto items = value.find("items");
  if (items == value.end() || items->is_null()) return empty;
  if (!items->is_array()) throw std::runtime_error("\"items\" is not an array");
  return *items;
}

}  // namespace

BackendClient::BackendClient(std::unique_ptr<BackendTransport> transport, std::string titleId)
    : _transport(std::move(transport)), _titleId(std::move(titleId)) {
  // Tests the member, since the parameter has already been moved from and is null by now.
  if (!_transport) throw std::invalid_argument("BackendClient needs a transport");
}

// Two 64-bit draws, each zero-padded to 16 digits, so the key is always 32 characters long.
std::string BackendClient::NewIdempotencyKey() { return fmt::format("{:016x}{:016x}", _keyBits(), _keyBits()); }

void BackendClient::Call(const Contract::Call& call, nlohmann::json request, Decoder decode,
                         BackendErrorCallback onError) {
  // A weak reference lets an answer arrive after the client is destroyed: the lock then fails and
  // no ticket is touched, though the callbacks still run.
  std::weak_ptr<Session> session = _session;
  const std::string key = call.operation == Contract::Operation::FUNCTION ? NewIdempotencyKey() : std::string();
  _transport->Send(
      call, _session->ticket, key, std::move(request),
      [session, name = Contract::CallName(call), sentTicket = _session->ticket, decode = std::move(decode),
       onError = std::move(onError)](Contract::Response answer) {
        if (!answer.Ok()) {
          // Only the ticket that was refused is forgotten, not one a later log-in gave.
          if (answer.code == ErrorCode::NOT_LOGGED_IN) {
            // If a call went out with ticket A and a log-in has since stored B, the late refusal
            // of A finds a mismatch and B stays.
            if (auto live = session.lock(); live && live->ticket == sentTicket) live->ticket.clear();
          }
          if (onError) onError(BackendError{answer.code, answer.report});
          return;
        }
        // Filled inside the try but run after it; a decoder that throws leaves it empty and the
        // handler returns first.
        std::function<void()> deliver;
        try {
          deliver = decode(answer.value);
        } catch (const std::exception& error) {
          if (onError) {
            onError(BackendError{ErrorCode::SERVICE_UNAVAILABLE,
                                 fmt::format("the answer to \"{}\" cannot be read: {}", name, error.what())});
          }
          return;
        }
        // The game's callback runs outside the decoding, so its own faults reach the
        // scheduler's error log instead of turning into an error answer.
        if (deliver) deliver();
      });
}

// Asks for a session by device id. The ticket is stored while decoding, before onSuccess runs, so
// that callback can already make calls that need it.
void BackendClient::LoginWithAndroidDeviceID(const std::string& deviceId, bool createAccount,
                                             std::function<void(const LoginResult&)> onSuccess,
                                             BackendErrorCallback onError) {
  std::weak_ptr<Session> session = _session;
  Call(
      Contract::Call::Of(Contract::Operation::LOGIN), {{"deviceId", deviceId}, {"createAccount", createAccount}},
      [session, onSuccess = std::move(onSuccess)](const nlohmann::json& value) -> std::function<void()> {
        if (!value.is_object() || !value.contains("sessionTicket") || !value["sessionTicket"].is_string()) {
          throw std::runtime_error("no session ticket");
        }
        // Read before the ticket is stored: a "newlyCreated" that is not a boolean throws here and
        // leaves the previous ticket in place. A missing one counts as false.
        LoginResult result{Contract::TextMember(value, "playerId"), value.value("newlyCreated", false)};
        if (auto live = session.lock()) live->ticket = value["sessionTicket"].get<std::string>();
        return [onSuccess, result] {
          if (onSuccess) onSuccess(result);
        };
      },
      std::move(onError));
}

// Passes the function's result through without checking its shape, so onSuccess must cope with
// null or an unexpected type.
void BackendClient::ExecuteFunction(const std::string& functionName, const nlohmann::json& args,
                                    std::function<void(const nlohmann::json& result)> onSuccess,
                                    BackendErrorCallback onError) {
  Call(
      Contract::Call::Function(functionName), args,
      [onSuccess = std::move(onSuccess)](const nlohmann::json& value) -> std::function<void()> {
        return [onSuccess, value] {
          if (onSuccess) onSuccess(value);
        };
      },
      std::move(onError));
}

void BackendClient::GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                                std::function<void(const DataResult&)> onSuccess, BackendErrorCallback onError) {
  Call(
      Contract::Call::Of(Contract::Operation::PLAYER_DATA), {{"playerId", playerId}, {"keys", keys}},
      [onSuccess = std::move(onSuccess)](const nlohmann::json& value) -> std::function<void()> {
        // Decoding happens in the capture, which is evaluated inside Call's try; the returned
        // closure only delivers.
        return [onSuccess, result = DecodeData(value)] {
          if (onSuccess) onSuccess(result);
        };
      },
      std::move(onError));
}

// Shares DecodeData with the player records, so here too onSuccess may receive a result whose Data
// is unset.
void BackendClient::GetTitleData(const std::vector<std::string>& keys, std::function<void(const DataResult&)> onSuccess,
                                 BackendErrorCallback onError) {
  Call(
      Contract::Call::Of(Contract::Operation::TITLE_DATA), {{"keys", keys}},
      [onSuccess = std::move(onSuccess)](const nlohmann::json& value) -> std::function<void()> {
        return [onSuccess, result = DecodeData(value)] {
          if (onSuccess) onSuccess(result);
        };
      },
      std::move(onError));
}

// Builds the whole list before onSuccess is called: an entry that throws turns the entire answer
// into an error, and no partial list is delivered.
void BackendClient::GetUserInventory(std::function<void(const std::vector<InventoryItem>&)> onSuccess,
                                     BackendErrorCallback onError) {
  Call(
      Contract::Call::Of(Contract::Operation::INVENTORY), nullptr,
      [onSuccess = std::move(onSuccess)](const nlohmann::json& value) -> std::function<void()> {
        std::vector<InventoryItem> items;
        for (const auto& item : ItemsOf(value)) {
          items.push_back({Contract::TextMember(item, "itemId"), Contract::TextMember(item, "itemInstanceId")});
        }
        return [onSuccess, items = std::move(items)] {
          if (onSuccess) onSuccess(items);
        };
      },
      std::move(onError));
}

void BackendClient::GetCatalogItems(std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                                    BackendErrorCallback onError) {
  Call(
      Contract::Call::Of(Contract::Operation::CATALOG), nullptr,
      [onSuccess = std::move(onSuccess)](const nlohmann::json& value) -> std::function<void()> {
        std::vector<CatalogItem> items;
        for (const auto& item : ItemsOf(value)) {
          // The custom data is handed on as text and not parsed here, so malformed JSON inside it
          // would surface only where the game reads it.
          items.push_back({Contract::TextMember(item, "itemId"), Contract::TextMember(item, "displayName"),
                           Contract::TextMember(item, "customData")});
        }
        return [onSuccess, items = std::move(items)] {
          if (onSuccess) onSuccess(items);
        };
      },
      std::move(onError));
}

}  // namespace Zorbel::Platform
