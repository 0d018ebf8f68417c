#pragma once
// What publishing says in the status line and the error log, in Korean and English.

#include "core/texts.h"

namespace qelvo::texts {

// %1 the broker (host:port), %2 the reason.
inline constexpr TextPair kBrokerUnreachable{"MQTT 브로커 %1 연결 실패: %2",
                                             "MQTT broker %1 unreachable: %2"};
inline constexpr TextPair kBrokerConnected{"MQTT 브로커 %1 연결됨", "MQTT broker %1 connected"};
// %1 the bound in messages.
inline constexpr TextPair kPublishQueueFull{
    "MQTT 대기열이 가득 찼습니다 (%1개): 가장 오래된 샘플은 나중에 시간별 파일에서 보내고, 알람은 "
    "마지막에 버립니다",
    "MQTT queue full (%1 messages): the oldest samples follow later from the hour files, alarm "
    "events are dropped last"};
// %1 the samples, %2 the alarm events dropped during the outage.
inline constexpr TextPair kPublishMessagesDropped{
    "MQTT 브로커가 없는 동안 샘플 %1개와 알람 이벤트 %2개를 버렸습니다",
    "%1 samples and %2 alarm events dropped while the MQTT broker was away"};
// Why nothing is published: the logger's identity is not known.
inline constexpr TextPair kPublishNoReadout{
    "로거의 구성을 읽지 못했습니다. --serial로 로거를 지정하십시오",
    "the logger's configuration could not be read; name the logger with --serial"};
inline constexpr TextPair kPublishNoReadoutWindow{
    "로거의 구성을 아직 읽지 않았습니다 (Get Configure)",
    "no configuration read from the logger yet (Get Configure)"};
// %1 the topics, %2 the other publisher's client id, %3 its state (recording, offline ...).
inline constexpr TextPair kOtherPublisher{
    "MQTT 토픽 %1에 다른 발행자가 있습니다 (클라이언트 ID %2, %3)",
    "another publisher on the MQTT topics %1 (client id %2, %3)"};
// %1 the reason (a refused password file, a bad TLS set-up).
inline constexpr TextPair kPublishingOff{"MQTT 발행 안 함: %1", "MQTT publishing off: %1"};

// The private key of a TLS client certificate (keyfile= of publish.conf); %1 its path.
inline constexpr TextPair kKeyFileNotFound{"키 파일 %1을(를) 찾을 수 없습니다",
                                           "key file %1 not found"};
inline constexpr TextPair kKeyFileRefused{
    "키 파일 %1 거부됨: 이 사용자의 파일이어야 하며 다른 사람은 읽을 수 없어야 합니다 (chmod 600)",
    "key file %1 refused: it must belong to this user and be readable by nobody else (chmod 600)"};
inline constexpr TextPair kCertificateWithoutKey{
    "클라이언트 인증서에는 publish.conf의 certfile=과 keyfile=이 모두 필요합니다",
    "a client certificate needs both certfile= and keyfile= in publish.conf"};
inline constexpr TextPair kCertificateWithoutTls{
    "certfile=과 keyfile=은 TLS 브로커용입니다: 주소가 mqtts://여야 합니다",
    "certfile= and keyfile= are for a broker with TLS: its address is mqtts://"};

}  // namespace qelvo::texts
