// The product page may call notify under the shipped permission set; this says otherwise.
export interface BrivantDesktop {
  readonly notification: {
    /**
     * @command plugin:notification|notify
     * @callableFrom shell pages
     */
    notify(title: string): Promise<null>;
  };
}
