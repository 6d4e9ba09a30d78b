#include "platform/platform.h"

namespace pav::platform {

std::string DescribeLoadOutcome(const LoadOutcome& outcome) {
  switch (outcome.failure) {
    case LoadFailure::None:
      return "loaded";
    case LoadFailure::Network:
      return "network error";
    case LoadFailure::HttpStatus:
      return "HTTP " + std::to_string(outcome.httpStatus);
    case LoadFailure::Certificate:
      return "certificate refused";
    case LoadFailure::Refused:
      return "refused by the filter";
    case LoadFailure::Empty:
      return "empty document";
    case LoadFailure::TimedOut:
      return "timed out";
    case LoadFailure::Unresponsive:
      return "renderer not responding";
  }
  return "failed";
}

}  // namespace pav::platform
