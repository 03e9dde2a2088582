#pragma once

namespace pelmora::itemdetail_text {

// The "fields" of taobao.item.get, byte for byte: the repeated names and the final space are
// part of what the gateway signs.
inline constexpr const char* kItemFields =
    "prop_img.url,prop_img.properties,item_img.url,desc,title,cid,price,num,post_fee,"
    "input_str,input_pids,seller_cids,props,input_pids,input_str,property_alias,sku,outer_id,"
    "approve_status,has_discount,has_invoice,has_warranty,has_showcase,valid_thru,list_time,"
    "modified,delist_time,postage_id,location,freight_payer,post_fee,express_fee,ems_fee,"
    "has_warranty,item_weight,item_size,features,food_security,wireless_desc ";

// Record lines of the rotation: WorkerPrefix + kItemNumber + list position + ending.
inline constexpr const char* kItemNumber = "  第";
inline constexpr const char* kRetryEnding = "个宝贝下载失败！正在重试！\r\n";
inline constexpr const char* kGiveUpEnding =
    "个宝贝下载失败！####################请联系工具开始页下方的在线客服！\r\n";

// The credential list could not be loaded, so nothing can be copied.
inline constexpr char kCredentialsFailed[] = "预定信息 加载失败，请重新启动--";

}  // namespace pelmora::itemdetail_text
