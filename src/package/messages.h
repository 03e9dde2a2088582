#pragma once

// The package module's own texts: record lines, file headers, messages.

#include <string>
#include <string_view>

#include "model/activity_log.h"
#include "package/item_progress.h"

namespace pelmora::package_text {

// Record lines of the record building; each is WorkerPrefix + one of the parts below, with the
// row and total in between: WorkerPrefix + kX + row + "/" + total + kXEnd.
inline constexpr std::string_view kBasicStart = "  开始获取 第：";
inline constexpr std::string_view kBasicStartEnd = " 个宝贝   基本信息！\r\n";
inline constexpr std::string_view kBasicDone = "  获取成功 第：";
inline constexpr std::string_view kBasicDoneEnd = " 个宝贝   基本信息！\r\n";
inline constexpr std::string_view kDescriptionStart = "  开始获取 第：";
inline constexpr std::string_view kDescriptionStartEnd = "  个宝贝   描述信息！\r\n";
inline constexpr std::string_view kDescriptionDone = "  成功获取 第：";
inline constexpr std::string_view kDescriptionDoneEnd = "  个宝贝   描述信息！\r\n";

// The Taobao Assistant 4.x header: 46 names and a space after the last one.
inline constexpr std::string_view kHeader4x =
    "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,"
    "运费承担,平邮,EMS,快递,付款方式,支付宝,发票,保修,自动重发,放入仓库,橱窗推荐,开始时间,"
    "心情故事,宝贝描述,宝贝图片,宝贝属性,团购价,最小团购件数,邮费模版ID,会员打折,修改时间,"
    "上传状态,图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,用户输入名-值对,商家编码,"
    "销售属性别名,代充类型,宝贝编号,数字ID,宝贝链接 \r\n";

// The Taobao Assistant 5.x header: a version line of 48 fields, the field names, the captions.
inline constexpr std::string_view kHeader5x =
    "version 1.00,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n"
    "title,cid,seller_cids,stuff_status,location_state,location_city,item_type,price,"
    "auction_increment,num,valid_thru,freight_payer,post_fee,ems_fee,express_fee,has_invoice,"
    "has_warranty,approve_status,has_showcase,list_time,description,cateProps,postage_id,"
    "has_discount,modified,upload_fail_msg,picture_status,auction_point,picture,video,skuProps,"
    "inputPids,inputValues,outer_id,propAlias,auto_fill,num_id,local_cid,navigation_type,"
    "user_name,syncStatus,is_lighting_consigment,is_xinpin,foodparame,features,item_size,"
    "item_weight,wireless_desc\r\n"
    "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,"
    "运费承担,平邮,EMS,快递,发票,保修,放入仓库,橱窗推荐,开始时间,宝贝描述,宝贝属性,邮费模版ID,"
    "会员打折,修改时间,上传状态,图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,"
    "用户输入名-值对,商家编码,销售属性别名,代充类型,数字ID,本地ID,宝贝分类,账户名称,宝贝状态,"
    "闪电发货,新品,食品专项,尺码库,物流体积,物流重量,无线详情\r\n";

// The operation-record lines of the picture downloads, each ending with CR LF.

inline std::string DescriptionPrefix(const ItemProgress& progress, const char* middle) {
  return " " + WorkerPrefix(progress.worker_number) + middle + std::to_string(progress.row) + "/" +
         std::to_string(progress.total);
}

inline std::string OfCount(int k, int count) {
  return std::to_string(k) + "/" + std::to_string(count);
}

inline std::string DescriptionSkipped(const ItemProgress& progress, int k, int count) {
  return DescriptionPrefix(progress, "  正在下载第:") + " 个宝贝 描述图片 " + OfCount(k, count) +
         "  非淘宝空间图片 已跳过\r\n";
}

inline std::string DescriptionDownloading(const ItemProgress& progress, int k, int count) {
  return DescriptionPrefix(progress, "  正在下载第:") + " 个宝贝 描述图片 " + OfCount(k, count) +
         "\r\n";
}

inline std::string DescriptionDeleted(const ItemProgress& progress, int k, int count) {
  return DescriptionPrefix(progress, "  第:") + " 个宝贝 描述图片 字节集为0 已经删除 " +
         OfCount(k, count) + "\r\n";
}

inline std::string DescriptionRetrying(const ItemProgress& progress, int k, int count) {
  return DescriptionPrefix(progress, "  第:") + " 个宝贝 描述图片 字节集为0 正在重新下载 " +
         OfCount(k, count) + "\r\n";
}

inline std::string DescriptionRetryDeleted(const ItemProgress& progress, int k, int count) {
  return DescriptionPrefix(progress, "  第:") +
         " 个宝贝 描述图片 字节集为0 重新下载失败===已经删除图片 " + OfCount(k, count) + "\r\n";
}

// A picture was downloaded but could not be stored: the item fails.
inline std::string PictureNotStoredLine(const ItemProgress& progress, const std::string& reason,
                                        const std::string& path) {
  return DescriptionPrefix(progress, "  第:") + " 个宝贝 图片保存失败：" + reason + "（" + path +
         "）\r\n";
}

// The main ("宝贝主图") and property ("销售属性图片") picture lines name their kind.
inline constexpr const char* kMainPictures = "宝贝主图";
inline constexpr const char* kPropertyPictures = "销售属性图片";

inline std::string ListStarted(const ItemProgress& progress, const char* kind) {
  return "  开始下载 第：" + OfCount(progress.row, progress.total) + "  个宝贝   " + kind +
         "数据！\r\n";
}

inline std::string ListDownloading(int i, int count, const char* kind) {
  return "  正在下载 第：" + OfCount(i, count) + "  张 " + kind + "数据... \r\n";
}

inline std::string ListFailed(int i, int count, const char* kind) {
  return "  第：" + OfCount(i, count) + "  张 " + kind + "下载失败！\r\n";
}

inline std::string ListFinished(const ItemProgress& progress, const char* kind) {
  return "  下载完毕 第：" + OfCount(progress.row, progress.total) + "  个宝贝   " + kind +
         "数据！\r\n";
}

// The generation job's messages, captions and record lines.

inline constexpr const char* kEmptySavePath = "请检查保存的文件名是否正确！";
inline constexpr const char* kTooManyRows =
    "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！";

// Refusals of a job whose package would be wrong; each is a message box's text, and nothing has
// been written when it shows.
inline constexpr const char* kBadPricePercent =
    "价格调整的百分比必须是大于0的数字，请在设置中改正后再生成数据包！";
inline constexpr const char* kBadStockValue =
    "统一库存的数量必须是0或正整数，请在设置中改正后再生成数据包！";
inline std::string PictureFolderRefusal(const std::string& folder) {
  return "无法创建数据包的图片文件夹（同名的文件已存在，或没有写入权限），请更换保存路径：" +
         folder;
}

inline constexpr const char* kPauseCaption = "暂停";
inline constexpr const char* kResumeCaption = "继续";

inline constexpr const char* kTotalLabel = "下载总数： ";
inline constexpr const char* kSuccessLabel = "成功下载： ";
inline constexpr const char* kFailureLabel = "下载失败： ";

inline constexpr const char* kPackageWritten = " 文件写成功！\r\n";
inline constexpr const char* kPackageWriteFailed = "  文件写入失败！";
// No item was copied: no package is written, so a file at the save path stays as it was.
inline constexpr const char* kNothingCopied = "  没有复制成功的宝贝，未生成数据包文件！\r\n";

// Why an item failed, as the failure list shows it; the first two are followed by the detail.
inline constexpr const char* kCauseErrorAnswer = "接口返回错误：";
inline constexpr const char* kCauseTransport = "网络请求失败：";
inline constexpr const char* kCauseEmptyTitle = "答复中没有宝贝名称";
inline constexpr const char* kCauseStopped = "任务已中止，宝贝未完成";
inline constexpr const char* kCausePictureNotStored = "图片保存失败：";

// The operation-record lines of the job; n is the worker, r its row, counters in decimal.
inline std::string CleanUpLine(int row_count) {
  return "  去除空ID宝贝【实际宝贝数量为" + std::to_string(row_count) + "  个宝贝】\r\n";
}

inline std::string StartItemLine(int n, int r, int total, const std::string& title) {
  return WorkerPrefix(n) + "  开始下载 第：" + std::to_string(r) + "/" + std::to_string(total) +
         " 个宝贝:" + title + "\r\n";
}

inline std::string ItemDoneLine(int n, int r, int total) {
  return " " + WorkerPrefix(n) + " 第：" + std::to_string(r) + "/" + std::to_string(total) +
         " 个宝贝 下载完成！\r\n";
}

inline std::string WritingLine(int n, int r, int total, int successes, int failures) {
  return " " + WorkerPrefix(n) + " 第：" + std::to_string(r) + "/" + std::to_string(total) +
         " 个宝贝 下载完成！成功： " + std::to_string(successes) + " 失败：" +
         std::to_string(failures) + " 正在写文件...\r\n";
}

}  // namespace pelmora::package_text
