/* A stand-in for the ALSA sequencer, for tests only: preloaded (LD_PRELOAD) into a host that will
   not start its audio engine without an ALSA sequencer (Qtractor), on machines without sound
   devices (no /dev/snd/seq). It answers the sequencer calls as a sequencer with no other clients
   would, so the host starts on JACK and loads and shows plug-ins; it changes nothing else. */
#define _GNU_SOURCE
#include <alsa/asoundlib.h>
#include <errno.h>
#include <poll.h>
#include <unistd.h>
#include <stdio.h>
/* The handle is the address of fake_obj and is never read through. The pipe is made once and kept
   for the life of the process; nothing here writes to it, so its read end never becomes readable.
   nextport numbers ports across all handles. */
static int fake_obj; static int pipefd[2] = {-1,-1}; static int nextport = 0;
/* Every open returns the same handle, and the pipe is made only on the first call, so later opens
   reuse it. When pipe fails, the call returns the negative errno, as ALSA calls do, and leaves *h
   unset. */
int snd_seq_open(snd_seq_t **h, const char *n, int s, int m){ (void)n;(void)s;(void)m; if(pipefd[0]<0 && pipe(pipefd)) return -errno; *h=(snd_seq_t*)&fake_obj; fprintf(stderr,"[fakeseq] snd_seq_open faked\n"); return 0; }
int snd_seq_close(snd_seq_t *h){(void)h;return 0;}
int snd_seq_client_id(snd_seq_t *h){(void)h;return 128;}
int snd_seq_set_client_name(snd_seq_t *h,const char*n){(void)h;(void)n;return 0;}
int snd_seq_alloc_queue(snd_seq_t *h){(void)h;return 0;}
int snd_seq_free_queue(snd_seq_t *h,int q){(void)h;(void)q;return 0;}
int snd_seq_control_queue(snd_seq_t *h,int q,int t,int v,snd_seq_event_t*e){(void)h;(void)q;(void)t;(void)v;(void)e;return 0;}
/* Ports are numbered 0, 1, 2 in order of creation across all handles; numbers of deleted ports are
   not handed out again. */
int snd_seq_create_simple_port(snd_seq_t *h,const char*n,unsigned int c,unsigned int t){(void)h;(void)n;(void)c;(void)t;return nextport++;}
int snd_seq_delete_simple_port(snd_seq_t *h,int p){(void)h;(void)p;return 0;}
int snd_seq_drain_output(snd_seq_t *h){(void)h;return 0;}
int snd_seq_drop_input(snd_seq_t *h){(void)h;return 0;}
int snd_seq_drop_output(snd_seq_t *h){(void)h;return 0;}
/* No event ever arrives: *e is set to NULL and -EAGAIN returned, as a non-blocking read of an
   empty input would. */
int snd_seq_event_input(snd_seq_t *h,snd_seq_event_t**e){(void)h;*e=NULL;return -EAGAIN;}
int snd_seq_event_input_pending(snd_seq_t *h,int f){(void)h;(void)f;return 0;}
int snd_seq_event_output(snd_seq_t *h,snd_seq_event_t*e){(void)h;(void)e;return 0;}
/* Reports the whole event as written, the byte count of a successful direct send. */
int snd_seq_event_output_direct(snd_seq_t *h,snd_seq_event_t*e){(void)h;(void)e;return (int)sizeof(snd_seq_event_t);}
/* -ENOENT, here and in the query calls below, says the client or port asked for does not exist, so
   any listing of clients, ports or subscribers ends at once and finds none. */
int snd_seq_get_any_client_info(snd_seq_t *h,int c,snd_seq_client_info_t*i){(void)h;(void)c;(void)i;return -ENOENT;}
int snd_seq_get_any_port_info(snd_seq_t *h,int c,int p,snd_seq_port_info_t*i){(void)h;(void)c;(void)p;(void)i;return -ENOENT;}
/* These getters and setters succeed without touching the structures passed in, so a getter leaves
   them as the caller filled them. */
int snd_seq_get_port_info(snd_seq_t *h,int p,snd_seq_port_info_t*i){(void)h;(void)p;(void)i;return 0;}
int snd_seq_set_port_info(snd_seq_t *h,int p,snd_seq_port_info_t*i){(void)h;(void)p;(void)i;return 0;}
int snd_seq_get_queue_status(snd_seq_t *h,int q,snd_seq_queue_status_t*s){(void)h;(void)q;(void)s;return 0;}
int snd_seq_get_queue_tempo(snd_seq_t *h,int q,snd_seq_queue_tempo_t*t){(void)h;(void)q;(void)t;return 0;}
int snd_seq_set_queue_tempo(snd_seq_t *h,int q,snd_seq_queue_tempo_t*t){(void)h;(void)q;(void)t;return 0;}
int snd_seq_set_queue_timer(snd_seq_t *h,int q,snd_seq_queue_timer_t*t){(void)h;(void)q;(void)t;return 0;}
int snd_seq_poll_descriptors_count(snd_seq_t *h,short e){(void)h;(void)e;return 1;}
/* Exactly one descriptor, the pipe's read end, which never signals input; with no room for it,
   nothing is filled in and 0 is returned. */
int snd_seq_poll_descriptors(snd_seq_t *h,struct pollfd*p,unsigned int sp,short e){(void)h;if(sp<1)return 0;p[0].fd=pipefd[0];p[0].events=e;p[0].revents=0;return 1;}
int snd_seq_query_next_client(snd_seq_t *h,snd_seq_client_info_t*i){(void)h;(void)i;return -ENOENT;}
int snd_seq_query_next_port(snd_seq_t *h,snd_seq_port_info_t*i){(void)h;(void)i;return -ENOENT;}
int snd_seq_query_port_subscribers(snd_seq_t *h,snd_seq_query_subscribe_t*s){(void)h;(void)s;return -ENOENT;}
int snd_seq_remove_events(snd_seq_t *h,snd_seq_remove_events_t*r){(void)h;(void)r;return 0;}
int snd_seq_subscribe_port(snd_seq_t *h,snd_seq_port_subscribe_t*s){(void)h;(void)s;return 0;}
int snd_seq_unsubscribe_port(snd_seq_t *h,snd_seq_port_subscribe_t*s){(void)h;(void)s;return 0;}
int snd_seq_nonblock(snd_seq_t *h,int n){(void)h;(void)n;return 0;}
int snd_seq_connect_from(snd_seq_t *h,int a,int b,int c){(void)h;(void)a;(void)b;(void)c;return 0;}
int snd_seq_connect_to(snd_seq_t *h,int a,int b,int c){(void)h;(void)a;(void)b;(void)c;return 0;}
int snd_seq_disconnect_from(snd_seq_t *h,int a,int b,int c){(void)h;(void)a;(void)b;(void)c;return 0;}
int snd_seq_disconnect_to(snd_seq_t *h,int a,int b,int c){(void)h;(void)a;(void)b;(void)c;return 0;}
int snd_seq_get_client_info(snd_seq_t *h,snd_seq_client_info_t*i){(void)h;(void)i;return 0;}
int snd_seq_set_client_info(snd_seq_t *h,snd_seq_client_info_t*i){(void)h;(void)i;return 0;}
int snd_seq_create_port(snd_seq_t *h,snd_seq_port_info_t*i){(void)h;(void)i;return 0;}
int snd_seq_delete_port(snd_seq_t *h,int p){(void)h;(void)p;return 0;}
