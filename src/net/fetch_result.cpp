#include "net/fetch_result.h"

namespace pelmora {

std::string_view FetchCauseText(FetchCause cause) {
  switch (cause) {
    case FetchCause::kOk:
      return "成功";
    case FetchCause::kTimedOut:
      return "超时";
    case FetchCause::kRefused:
      return "连接被拒绝";
    case FetchCause::kNameNotResolved:
      return "无法解析主机";
    case FetchCause::kTls:
      return "TLS 错误";
    case FetchCause::kCutOff:
      return "连接中断";
    case FetchCause::kTooLarge:
      return "内容过大";
    case FetchCause::kStopped:
      return "已停止";
    case FetchCause::kOther:
      break;
  }
  return "其他错误";
}

}  // namespace pelmora
